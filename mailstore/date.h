// The date and time of a message, always local time, and the forms in which the formats store it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "vesk_api/support/clock.h"

struct MDATE : TLocalTime {
  static MDATE Now();
  static MDATE FromUnixTime(time_t time) { return {TLocalTime::FromUnixTime(time)}; }
  // The wall-clock time counted in seconds since 1970 as if it were UTC, the form in which JAM keeps local time.
  static MDATE FromWallClock(int64_t seconds);
  int64_t WallClock() const;

  // Reads " 5 Jan 97  12:34:56" or "Sun  5 Jan 97 12:34". Missing numbers are 0, an unknown month is January, and the
  // two-digit year falls in the hundred years that begin with firstYear.
  static MDATE FromFidoText(std::string_view text, int firstYear);
  // " 5 Jan 97  12:34:56", always 19 characters; a month outside 1-12 is written "Jan".
  std::string FidoText() const;

  // Seconds are stored halved, and years from 1980 to 2107; a month outside 1-12 reads as January.
  static MDATE FromDosStamp(uint32_t stored);
  uint32_t DosStamp() const;

  bool operator==(const MDATE &) const = default;
};
