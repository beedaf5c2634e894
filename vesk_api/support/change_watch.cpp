#include "vesk_api/support/change_watch.h"

#include <sys/stat.h>

#include <algorithm>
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
};

TTouched Touch(const TFile &file, const std::optional<TFileInfo> &before) {
  const int descriptor = file.Descriptor();
  const TMoment last = ModifiedAt(before ? before : FileInfo(descriptor));
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  for (const long step : {1L, CoarsestStep}) {
    const TMoment next = std::max(TMoment(now.tv_sec, now.tv_nsec), After(last, step));
    const timespec times[] = {{0, UTIME_OMIT}, {next.first, next.second}};
    if (futimens(descriptor, times) != 0) break;
    if (auto after = FileInfo(descriptor); ModifiedAt(after) > last) return {true, after};
  }
  futimens(descriptor, nullptr);
  return {false, FileInfo(descriptor)};
}

}  // namespace

bool TouchExactly(const TFile &file, const std::optional<TFileInfo> &before) { return Touch(file, before).Exact; }

std::optional<TFileInfo> TouchAndStamp(const TFile &file, const std::optional<TFileInfo> &before) {
  return Touch(file, before).After;
}

bool TChangeWatch::Changed(const std::optional<TFileInfo> &now) {
  const auto before = std::exchange(Seen, now);
  return before != Seen;
}

void TChangeWatch::Announce(const std::string &path) {
  TFile file;
  Seen = file.Open(path, FileMode::Read) ? TouchAndStamp(file, Seen) : std::nullopt;
}
