// The record of stored replies stays small: it forgets by age and by count, oldest first.
#include "bbs/offline/stored_replies.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

TEST(StoredReplies, ForgetTheOldestBeyondTheirCountAndTheirAge) {
  TTestSystem system;
  TFakeClock clock;
  {
    TStoredReplies record("replies");
    for (uint64_t digest = 1; digest <= MostKept + 1; digest++) ASSERT_TRUE(record.Add(digest));
  }
  TStoredReplies reloaded("replies");
  EXPECT_FALSE(reloaded.Has(1));
  EXPECT_TRUE(reloaded.Has(2) && reloaded.Has(MostKept + 1));
  EXPECT_EQ(SplitLines(system.Read("replies")).size(), MostKept);

  clock.Advance(Seconds(KeptDays * SecondsPerDay + 1));
  ASSERT_TRUE(reloaded.Add(0xFEDCBA9876543210));
  EXPECT_EQ(system.Read("replies"), Format("fedcba9876543210 %lld\n", static_cast<long long>(Now())));
  EXPECT_TRUE(TStoredReplies("replies").Has(0xFEDCBA9876543210));
}

}  // namespace
