/*
 * Checks call counting in stats.dat: one header with the total, then a record for each line,
 * appended when that line first counts a call. Expected files are built byte by byte.
 */
#include "vesk_api/stats.h"

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

std::string Header(uint32_t calls) { return Padded("None", 52) + Le32(calls) + Le32(0); }

std::string Line(uint16_t line, uint32_t calls) {
  return Le32(line) + Padded("None", 144) + Padded("None", 48) + Le32(calls) + Le32(calls) + Le32(0);
}

class Statistics : public testing::Test {
 protected:
  TTestSystem System;
  TStatistics Stats{System.Path("BBS")};
};

TEST_F(Statistics, CountsCallsForEachLineAndWalksTheLinesByNumber) {
  for (const uint16_t line : {3, 1, 2, 1}) ASSERT_TRUE(Stats.CountCall(line));
  EXPECT_EQ(System.Read("BBS/stats.dat"), Header(4) + Line(3, 1) + Line(1, 2) + Line(2, 1));

  // Records stay in order of first call, 3, 1, 2, while First and Next go by number.
  std::vector<int> lines;
  for (bool more = Stats.First(); more; more = Stats.Next()) lines.push_back(Stats.Line);
  EXPECT_EQ(lines, (std::vector{1, 2, 3}));
}

TEST_F(Statistics, SaturatesAndWritesOverATornRecord) {
  System.Write("BBS/stats.dat", Header(UINT32_MAX) + Line(1, UINT32_MAX) + "torn");
  ASSERT_TRUE(Stats.CountCall(1) && Stats.CountCall(2));
  EXPECT_EQ(System.Read("BBS/stats.dat"), Header(UINT32_MAX) + Line(1, UINT32_MAX) + Line(2, 1));
}

// The header and the line's record change together or not at all.
TEST_F(Statistics, AFullDiskLeavesTheCountsAsTheyWere) {
  ASSERT_TRUE(Stats.CountCall(1));
  {
    // The header's 60 bytes lie below the limit, so writing it in place would succeed while the
    // new record failed; the total must still stay 1.
    const TFileSizeLimit full(100);
    EXPECT_FALSE(Stats.CountCall(2));
  }
  EXPECT_EQ(System.Read("BBS/stats.dat"), Header(1) + Line(1, 1));
  ASSERT_TRUE(Stats.CountCall(2));
  EXPECT_EQ(System.Read("BBS/stats.dat"), Header(2) + Line(1, 1) + Line(2, 1));
}

TEST_F(Statistics, LosesNoCallThatOtherLinesCountMeanwhile) {
  Stats.Read(9);
  ASSERT_TRUE(RunSideBySide(4, [&](int line) {
    for (int call = 0; call < 100; call++) {
      if (!Stats.CountCall(line + 1)) return false;
    }
    return true;
  }));
  // Stats loaded its total before the others counted 400. Update must add its own change of 1 to
  // the stored total, not store its stale number.
  Stats.Header.TotalCalls++;
  ASSERT_TRUE(Stats.Update());
  EXPECT_EQ(Le32At(System.Read("BBS/stats.dat"), 52), 401u);
  EXPECT_TRUE(Stats.Read(4) && Stats.Calls == 100);
}

}  // namespace
