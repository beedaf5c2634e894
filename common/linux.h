// The string, date and file functions of the DOS C library, on Linux. Every program holds and exports them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/fixed_text.h"

// A FidoNet address, and the record of address.dat.
struct [[gnu::packed]] ADDR {
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;
  TFixedText<32> Domain{};
  uint16_t Flags = 0;
};
static_assert(sizeof(ADDR) == 42);

struct [[gnu::packed]] dosdate_t {
  uint8_t day;
  uint8_t month;      // 1-12
  uint32_t year;      // with the century
  uint8_t dayofweek;  // 0 = Sunday
};
static_assert(sizeof(dosdate_t) == 7);

struct [[gnu::packed]] dostime_t {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t hsecond;  // always 0
};
static_assert(sizeof(dostime_t) == 4);

// Only the ASCII letters have a case: the other bytes are code page 437, whatever the locale says.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char *strlwr(char *s);
char *strupr(char *s);

// The difference of the first two upper-cased characters that differ. Bytes 128-255 order before ASCII.
int stricmp(std::string_view s1, std::string_view s2);
int strnicmp(std::string_view s1, std::string_view s2, size_t maxlen);

void _dos_getdate(dosdate_t *ddate);  // NOLINT(bugprone-reserved-identifier)
void _dos_gettime(dostime_t *dtime);  // NOLINT(bugprone-reserved-identifier)

FILE *_fsopen(const char *name, const char *mode, int shflags);  // NOLINT(bugprone-reserved-identifier)
int sopen(const char *file, int flags, int shmode, int mode);
[[nodiscard]] bool chsize(int fd, long size);
long filelength(int fd);  // -1 on failure
long tell(int fd);        // -1 on failure
