// The records of a caller's offline mail: the replies stored stay few, forgotten by age and by count, oldest first;
// the conferences given out are kept a line each.
#include "bbs/offline/stored_replies.h"
#include "bbs/offline/qwk_conferences.h"

#include <gmock/gmock.h>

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

// The record grows by a line at a time, in the very bytes that writing it whole would give.
TEST(StoredReplies, GrowByTheLinesAWholeRecordWouldHoldAndNeverReadALineThatWasCutShort) {
  TTestSystem system;
  TFakeClock clock;
  const auto line = [](std::string_view digest) { return Format("%s %lld\n", digest, static_cast<long long>(Now())); };
  system.Write("replies", line("0123456789abcdef") + line("fedcba9876543210").substr(0, 20));
  TStoredReplies record("replies");
  EXPECT_TRUE(record.Has(0x0123456789ABCDEF));
  EXPECT_FALSE(record.Has(0xFEDCBA9876543210));

  for (const uint64_t digest : {0x1111, 0x2222}) ASSERT_TRUE(record.Add(digest));
  EXPECT_EQ(system.Read("replies"), line("0123456789abcdef") + line("0000000000001111") + line("0000000000002222"));
  EXPECT_TRUE(TStoredReplies("replies").Has(0x2222));
}

// Each conference given out is a line "<number> <key> <time>"; a number's other keys go when it is settled.
TEST(QwkConferences, KeepOneLineForEachConferenceGivenOut) {
  TTestSystem system;
  TFakeClock clock;
  const auto line = [](std::string_view conference) {
    return Format("%s %lld\n", conference, static_cast<long long>(Now()));
  };
  system.Write(".qwk-conferences", line("4 FOURTH"));
  TQwkConferences record("");
  const TQwkConferences::TConference given[] = {{4, "ECHO"}, {2, "LOCAL"}};
  ASSERT_TRUE(record.Record(given));
  EXPECT_EQ(system.Read(".qwk-conferences"), line("4 FOURTH") + line("4 ECHO") + line("2 LOCAL"));
  EXPECT_THAT(record.KeysOf(4), testing::ElementsAre("ECHO", "FOURTH"));

  ASSERT_TRUE(record.Settle(4));
  EXPECT_EQ(system.Read(".qwk-conferences"), line("4 ECHO") + line("2 LOCAL"));
  EXPECT_THAT(TQwkConferences("").KeysOf(4), testing::ElementsAre("ECHO"));
}

}  // namespace
