#include "vesk_api/support/change_watch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

namespace {

constexpr long NanosecondsPerSecond = 1'000'000'000;

bool Later(const TFileInfo &a, const TFileInfo &b) {
  return std::pair(a.Modified, a.ModifiedNanoseconds) > std::pair(b.Modified, b.ModifiedNanoseconds);
}

}  // namespace

bool TChangeWatch::Changed(const std::string &path) {
  const auto before = std::exchange(Seen, FileInfo(path));
  return before != Seen;
}

void TChangeWatch::Announce(const std::string &path) {
  const auto before = std::exchange(Seen, FileInfo(path));
  // The longer step is for file systems that keep no fractions of a second.
  for (const long step : {1L, 2 * NanosecondsPerSecond}) {
    if (!before || !Seen || Later(*Seen, *before)) return;
    const long nanoseconds = before->ModifiedNanoseconds + step;
    const timespec times[] = {
        {0, UTIME_OMIT}, {before->Modified + nanoseconds / NanosecondsPerSecond, nanoseconds % NanosecondsPerSecond}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    Seen = FileInfo(path);
  }
}
