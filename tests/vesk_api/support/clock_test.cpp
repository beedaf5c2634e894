/*
 * Checks on a fake clock that deadlines count elapsed time, so setting the local time does not
 * move them, and that 0 counts as past.
 */
#include "vesk_api/support/clock.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace {

TEST(Timers, RunForAnyLengthWhateverTheTimeOfDayDoes) {
  TFakeClock clock;
  const TDeadline deadline = TimerSet(Seconds(900));
  clock.SetLocalTime(2001, 1, 1);
  Pause(Seconds(900) - 1);
  EXPECT_FALSE(TimeUp(deadline));
  EXPECT_EQ(TimeLeft(deadline), 1);
  clock.Advance(1);
  EXPECT_TRUE(TimeUp(deadline));
  EXPECT_TRUE(TimeUp(0));
}

}  // namespace
