/*
 * Checks how MDATE turns two-digit-year Fido text into a date and back, counts wall clock seconds
 * without a time zone, and converts to and from Unix time in the local zone. Tables of cases are
 * walked by a loop or by all_of. The summer time test sets TZ inside the callback given to
 * RunSideBySide and reports through its result.
 */
#include "mailstore/date.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/process.h"

namespace {

TEST(MessageDate, ReadsBothFidoForms) {
  // The second argument of FromFidoText is the first year of the hundred that two digits can mean:
  // with 1980, "80" gives 1980 and "79" gives 2079. An unknown month reads as January, and missing
  // time fields read as 0.
  const std::pair<const char *, MDATE> cases[] = {
      {"31 Dec 80  23:59:58", {31, 12, 1980, 23, 59, 58}},
      {" 1 jan 79   1:02:03", {1, 1, 2079, 1, 2, 3}},
      {"Mon  1 Feb 86 02:34", {1, 2, 1986, 2, 34, 0}},
      {"1\tDEC 99 7:8:9", {1, 12, 1999, 7, 8, 9}},
      {"Sat 9 [an 80 1:2", {9, 1, 1980, 1, 2, 0}},
      {"05 Xyz 00", {5, 1, 2000, 0, 0, 0}},
      {"", {0, 1, 2000, 0, 0, 0}},
      // One character off the usual form
      {"24 Mar 97  10:20:3x", {24, 3, 1997, 10, 20, 3}},
      {"24 Xyz 97  10:20:30", {24, 1, 1997, 10, 20, 30}},
      {"24 Mar 9  10:20:30", {24, 3, 2009, 10, 20, 30}},
      {"2  Mar 97  10:20:30", {2, 3, 1997, 10, 20, 30}},
  };
  for (const auto &[text, date] : cases) EXPECT_EQ(MDATE::FromFidoText(text, 1980), date) << text;
}

TEST(MessageDate, WritesJanuaryForAMonthThatIsNone) {
  EXPECT_EQ((MDATE{5, 13, 2003, 4, 5, 6}.FidoText()), " 5 Jan 03  04:05:06");
}

// JAM keeps local time in this form; fields out of their ranges carry over.
TEST(MessageDate, CountsWallClockSecondsAsTimegmDoes) {
  // 7 Feb 2106 06:28:16 is second 2^32, the first that 32 unsigned bits cannot hold.
  const MDATE cases[] = {
      {1, 1, 1970, 0, 0, 0},  {31, 12, 1969, 23, 59, 59}, {29, 2, 2000, 12, 0, 0},    {1, 3, 1900, 0, 0, 0},
      {29, 2, 2100, 0, 0, 0}, {24, 3, 1997, 10, 20, 30},  {7, 2, 2106, 6, 28, 16},    {0, 1, 2020, 0, 0, 0},
      {1, 0, 2020, 0, 0, 0},  {0, 0, 0, 0, 0, 0},         {31, 13, 2003, 99, 99, 99}, {255, 255, 65535, 255, 255, 255},
      {1, 1, 1600, 0, 0, 0},  {15, 6, 1, 1, 2, 3},
  };
  for (const MDATE &date : cases) {
    // timegm normalizes the tm it is given, so it works on a copy.
    tm fields = date.Fields();
    EXPECT_EQ(date.WallClock(), timegm(&fields)) << date.FidoText() << " " << date.Year;
  }
}

TEST(MessageDate, FollowsSummerTime) {
  EXPECT_TRUE(RunSideBySide(1, [](int) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Noon is 11:00 UTC in January but 10:00 UTC in July.
    const std::pair<MDATE, time_t> cases[] = {
        {{1, 1, 2020, 12, 0, 0}, 1577876400},
        {{1, 7, 2020, 12, 0, 0}, 1593597600},
        {{29, 3, 2020, 1, 30, 0}, 1585441800},  // half an hour before the clocks go forward
    };
    return std::ranges::all_of(cases, [](const auto &pair) {
      return pair.first.UnixTime() == pair.second && MDATE::FromUnixTime(pair.second) == pair.first;
    });
  }));
}

}  // namespace
