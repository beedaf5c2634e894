/*
 * Checks the log's line format and how it follows its file when that is renamed or removed. A fake
 * clock fixes the time stamps, and the first character of each message becomes the mark in front
 * of the stamp. A log must be opened before it is written to.
 */
#include "vesk_api/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/path.h"

namespace {

TEST(Log, WritesOneLineForEachMessageWhileItIsOpen) {
  const TTestSystem system;
  TFakeClock clock;
  clock.SetLocalTime(1998, 3, 5, 14, 7, 9);
  TLog log;
  ASSERT_TRUE(log.Open("logs/vesk1.log"));
  log.Write("+Begin, v%s (Linux)", "2.99.37");
  log.Suspend();
  log.Write("!lost");
  log.Resume();
  log.WriteBlank();
  // The carriage return, line feed and escape each become a space, so text from outside can't
  // start a line of its own or send control codes to a terminal.
  log.Write("*%s", "a\r\n+ forged\x1B[2J");
  EXPECT_EQ(system.Read("logs/vesk1.log"),
            "+ 05 Mar 14:07:09 VESK Begin, v2.99.37 (Linux)\n\n* 05 Mar 14:07:09 VESK a  + forged [2J\n");
}

// A line holds 511 characters at most, and even an empty message makes one.
TEST(Log, CutsALongLineAndStampsEachWithItsOwnSecond) {
  const TTestSystem system;
  TFakeClock clock;
  clock.SetLocalTime(1998, 12, 31, 23, 59, 59);
  TLog log;
  ASSERT_TRUE(log.Open("vesk1.log"));
  log.Write(":%s", std::string(600, 'x'));
  clock.Advance(Seconds(1));
  log.Write("");
  // The mark, stamp and name take 23 characters, which leaves 488 of the 600 x's; the line feed
  // comes on top of the 511.
  const std::string longLine = ": 31 Dec 23:59:59 VESK " + std::string(511 - 23, 'x') + "\n";
  EXPECT_EQ(system.Read("vesk1.log"), longLine + "  01 Jan 00:00:00 VESK \n");
  // An empty message has no mark, so a space takes its place.
  EXPECT_EQ(log.Message, " ");
}

// As after a rotation of the logs.
TEST(Log, WritesToANewFileOnceTheOldOneIsMovedOrRemoved) {
  const TTestSystem system;
  TFakeClock clock;
  TLog log;
  ASSERT_TRUE(log.Open("vesk1.log"));
  log.Write("+first");
  ASSERT_TRUE(RenameFile("vesk1.log", "vesk1.log.1"));
  clock.Advance(Seconds(1));
  log.Write("+second");
  // This removes the file that held the second message, so none of the checks below look for it.
  ASSERT_TRUE(RemoveFile("vesk1.log"));
  clock.Advance(Seconds(1));
  log.Write("+third");
  ASSERT_TRUE(RenameFile("vesk1.log", "vesk1.log.2"));
  // The name exists again but belongs to another file, so finding the name alone doesn't show that
  // the open file is still the right one.
  system.Write("vesk1.log", "");  // a rotation that makes the new file itself
  clock.Advance(Seconds(1));
  log.Write("+fourth");
  EXPECT_THAT(system.Read("vesk1.log.1"), testing::EndsWith("VESK first\n"));
  EXPECT_THAT(system.Read("vesk1.log.2"), testing::EndsWith("VESK third\n"));
  EXPECT_THAT(system.Read("vesk1.log"), testing::EndsWith("VESK fourth\n"));
}

}  // namespace
