/*
 * Checks that MSGID serials follow the clock and still do not repeat, in one process under a fake
 * clock and then in four runs side by side.
 */
#include "mailstore/msgid.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/fakes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/record_file.h"

namespace {

TEST(MsgId, IsTheLaterOfTheTimeAndTheLastPlusOne) {
  const TTestSystem system;
  TFakeClock clock;
  const time_t start = Now();
  EXPECT_EQ(MsgIdKludge("2:100/1", "sys"), Format("\001MSGID: 2:100/1 %08x", start));
  // The clock has not moved since the first serial, so the last plus one wins here.
  EXPECT_EQ(NextMsgIdSerial("sys"), start + 1);
  clock.Advance(Seconds(60));
  EXPECT_EQ(NextMsgIdSerial("sys"), start + 60);
}

TEST(MsgId, NeverRepeatsAcrossLines) {
  const TTestSystem system;
  ASSERT_TRUE(RunSideBySide(4, [](int) {
    std::string serials;
    for (int count = 0; count < 300; count++) serials += Le32(NextMsgIdSerial(""));
    return AppendToFile("serials", serials);
  }));
  const auto serials = LoadRecords<uint32_t>("serials").value();
  // 4 runs of 300 serials leave 1200 in the set only if none is double.
  EXPECT_EQ(std::set(serials.begin(), serials.end()).size(), 1200U);
}

}  // namespace
