/*
 * Checks that TakeInternetMessage turns the Date header of an internet message into local time.
 * The zone is set inside the callback given to RunSideBySide, and a wrong case shows up as a false
 * result.
 */
#include "mailstore/internet_message.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/process.h"

namespace {

// What we post is dated in UTC, and must come back at the time it was written.
TEST(InternetMessage, TakesTheDateIntoOurOwnTime) {
  EXPECT_TRUE(RunSideBySide(1, [](int) {
    // POSIX counts zones westward, so XXX-2 is two hours ahead of UTC.
    setenv("TZ", "XXX-2", 1);
    tzset();
    // 23:50 at -0830 is 08:20 UTC on the next day, hence 10:20 here. A date without a zone is
    // taken as local time.
    const std::pair<const char *, MDATE> cases[] = {
        {"Mon, 24 Mar 1997 08:20:30 GMT", {24, 3, 1997, 10, 20, 30}},
        {"24 Mar 1997 09:20:30 +0100", {24, 3, 1997, 10, 20, 30}},
        {"23 Mar 97 23:50 -0830", {24, 3, 1997, 10, 20, 0}},
        {"24 Mar 1997 03:20:30 est", {24, 3, 1997, 10, 20, 30}},
        {"24 Mar 1997 10:20:30", {24, 3, 1997, 10, 20, 30}},
        {"24 Mar 1997 10:20:30 +02:00", {24, 3, 1997, 10, 20, 30}},
    };
    return std::ranges::all_of(cases, [](const auto &pair) {
      TMessageHeader header;
      TTextLines lines;
      TakeInternetMessage({std::string("Date: ") + pair.first}, header, lines, Unwrapped);
      return header.Written == pair.second;
    });
  }));
}

}  // namespace
