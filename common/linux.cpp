/*
 * Maps DOS C library calls onto Linux ones, and compares text without regard to ASCII case or to
 * the locale.
 */
#include "common/linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace {

tm LocalClock() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local;
}

// The end of a text ranks 0 and bytes from 128 up rank negative. So "ab" against "abc" gives 0 -
// 67 = -67, while "ab" sorts after "ab" followed by byte 128, which ranks -128.
int RankAt(std::string_view text, size_t index) {
  return index < text.size() ? static_cast<signed char>(AsciiUpper(text[index])) : 0;
}

}  // namespace

char *strlwr(char *s) {
  std::transform(s, s + strlen(s), s, AsciiLower);
  return s;
}

char *strupr(char *s) {
  std::transform(s, s + strlen(s), s, AsciiUpper);
  return s;
}

int stricmp(std::string_view s1, std::string_view s2) {
  for (size_t i = 0; i < s1.size() || i < s2.size(); i++) {
    if (const int difference = RankAt(s1, i) - RankAt(s2, i)) return difference;
  }
  return 0;
}

int strnicmp(std::string_view s1, std::string_view s2, size_t maxlen) {
  // The cut stops at the end of the text, so maxlen may exceed either length.
  return stricmp(s1.substr(0, maxlen), s2.substr(0, maxlen));
}

void _dos_getdate(dosdate_t *ddate) {
  const tm now = LocalClock();
  ddate->day = now.tm_mday;
  // tm counts months from 0 and years from 1900: 0 and 100 become 1 and 2000.
  ddate->month = now.tm_mon + 1;
  ddate->year = now.tm_year + 1900;
  ddate->dayofweek = now.tm_wday;
}

void _dos_gettime(dostime_t *dtime) {
  const tm now = LocalClock();
  dtime->hour = now.tm_hour;
  dtime->minute = now.tm_min;
  dtime->second = now.tm_sec;
  dtime->hsecond = 0;
}

FILE *_fsopen(const char *name, const char *mode, int /*shflags*/) { return fopen(name, mode); }

// The mode matters only when the call creates the file.
int sopen(const char *file, int flags, int shmode, int mode) { return open(file, flags | shmode, mode); }

bool chsize(int fd, long size) { return ftruncate(fd, size) == 0; }

long filelength(int fd) {
  struct stat status {};
  return fd != -1 && fstat(fd, &status) == 0 ? status.st_size : -1;
}

long tell(int fd) { return fd == -1 ? -1 : lseek(fd, 0, SEEK_CUR); }
