/*
 * Checks the list of requestable names: a lookup takes the whole name in any case, and an added
 * record replaces a torn tail.
 */
#include "vesk_api/okfile.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

TEST(RequestList, MatchesWholeNamesAndAppendsOverATornRecord) {
  const TTestSystem system;
  TOkFile list(system.Path());
  EXPECT_FALSE(list.Read("FILES"));
  EXPECT_TRUE(system.Exists("okfile.dat"));

  const std::string first = Le16(197) + Padded("FILES", 32) + Padded("/bbs/all.txt", 128) + Padded("kept", 35);
  // The record's length, 197, counts itself: 2 + 32 + 128 + 35.
  system.Write("okfile.dat", first + "torn");
  EXPECT_FALSE(list.Read("FILES !password"));
  ASSERT_TRUE(list.Read("files"));
  EXPECT_FALSE(list.Next());
  EXPECT_EQ(list.Path, "/bbs/all.txt");

  list.New();
  list.Name = "NEWS";
  ASSERT_TRUE(list.Add());
  EXPECT_EQ(system.Read("okfile.dat"), first + Le16(197) + Padded("NEWS", 195));
}

}  // namespace
