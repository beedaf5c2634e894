#include "vesk_api/support/change_watch.h"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

using TMoment = std::pair<time_t, long>;  // seconds and nanoseconds

constexpr long NanosecondsPerSecond = 1'000'000'000;
constexpr long CoarsestStep = 2 * NanosecondsPerSecond;  // of a file system that keeps no fractions of a second

TMoment ModifiedAt(const std::optional<TFileInfo> &info) {
  return info ? TMoment(info->Modified, info->ModifiedNanoseconds) : TMoment();
}

TMoment After(TMoment moment, long step) {
  const long nanoseconds = moment.second + step;
  return {moment.first + nanoseconds / NanosecondsPerSecond, nanoseconds % NanosecondsPerSecond};
}

struct TTouched {
  bool Exact;
  std::optional<TFileInfo> After;
  TMoment First;  // the time that was set first, which a file system that keeps times exactly keeps
};

TMoment Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec, now.tv_nsec};
}

// The time that a touch sets: now, or `step` past the last time where the clock has not got that far, so that the
// time always moves on.
TMoment TouchTime(TMoment now, TMoment last, long step) { return std::max(now, After(last, step)); }

bool SetModified(int descriptor, TMoment moment) {
  const timespec times[] = {{0, UTIME_OMIT}, {moment.first, moment.second}};
  return futimens(descriptor, times) == 0;
}

TTouched Touch(const TFile &file, const std::optional<TFileInfo> &before) {
  const int descriptor = file.Descriptor();
  const TMoment last = ModifiedAt(before ? before : FileInfo(descriptor));
  const TMoment now = Now();
  const TMoment first = TouchTime(now, last, 1);
  for (const long step : {1L, CoarsestStep}) {
    if (!SetModified(descriptor, TouchTime(now, last, step))) break;
    if (auto after = FileInfo(descriptor); ModifiedAt(after) > last) return {true, after, first};
  }
  futimens(descriptor, nullptr);
  return {false, FileInfo(descriptor), first};
}

}  // namespace

bool TouchExactly(const TFile &file, const std::optional<TFileInfo> &before) { return Touch(file, before).Exact; }

std::optional<TFileInfo> TouchAndStamp(const TFile &file, const std::optional<TFileInfo> &before) {
  return Touch(file, before).After;
}

TGrownTouch TouchGrown(const TFile &file, const TFileInfo &before, uint64_t size, bool trusted) {
  const auto foreseen = [&](TMoment moment) {
    TFileInfo stamp = before;
    stamp.Size = size;
    std::tie(stamp.Modified, stamp.ModifiedNanoseconds) = moment;
    return stamp;
  };
  if (trusted) {
    const TMoment next = TouchTime(Now(), ModifiedAt(before), 1);
    if (SetModified(file.Descriptor(), next)) return {foreseen(next), true};
  }
  const TTouched touched = Touch(file, before);
  return {touched.After, touched.After == foreseen(touched.First)};
}

bool TChangeWatch::Changed(const std::optional<TFileInfo> &now) {
  const auto before = std::exchange(Seen, now);
  return before != Seen;
}

void TChangeWatch::Announce(const std::string &path) {
  TFile file;
  Seen = file.Open(path, FileMode::Read) ? TouchAndStamp(file, Seen) : std::nullopt;
}
