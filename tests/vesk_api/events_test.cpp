/*
 * Checks the event schedule: its record on disk, the order of its events, and when an event
 * starts, runs and comes next. A fake clock sets the time, so the expected minutes can be worked
 * out by hand. SetCurrent picks the event that is running and sets Started on its first start of
 * the day; Save or SaveStarts puts that start in the file, where a second TEvents finds it. The
 * tests with two objects check that neither undoes what the other wrote.
 */
#include "vesk_api/events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"

namespace {

constexpr uint16_t Sunday = 1;

class Schedule : public testing::Test {
 protected:
  void Add(std::string_view title, int hour, int minute, int length, uint16_t days = EveryWeekDay) {
    Events.New();
    Events.Title = title;
    Events.Hour = hour;
    Events.Minute = minute;
    Events.Length = length;
    Events.WeekDays = days;
    Events.Add();
  }

  std::string Titles() {
    std::string titles;
    for (bool more = Events.First(); more; more = Events.Next()) titles += Events.Title;
    return titles;
  }

  // The first of January 2000 was a Saturday.
  void At(int day, int hour, int minute) { Clock.SetLocalTime(2000, 1, day, hour, minute); }

  std::string Next() {
    Events.TimeToNext();
    return Format("%u %s %u", Events.NextNumber, Events.NextTitle, Events.NextMinutes);
  }

  // Members are built in this order and destroyed in reverse, so the test system and the clock
  // exist for as long as Events does.
  TTestSystem System;
  TFakeClock Clock;
  TEvents Events;
};

TEST_F(Schedule, WritesTheRecord) {
  Events.Command = "backup";
  Events.Title = "Night";
  Events.Hour = 3;
  Events.WeekDays = Sunday;
  Events.ReservedFor = "2:250/1";
  Events.ProcessTic = true;
  Events.Add();
  ASSERT_TRUE(Events.Save());
  // One record is 416 bytes: 32+2+2+2+2+4+36+2+70+134+130. The full disk test below relies on this
  // size.
  EXPECT_EQ(System.Read("events.dat"), Padded("Night", 32) + Padded("\3", 2) + Le16(1) + Le16(1) + Le16(0xFFFF) +
                                           Le32(0) + Padded("2:250/1", 36) + Le16(30) + Padded("", 70) +
                                           Padded("backup", 134) + Padded("\1", 130));
}

TEST_F(Schedule, NamesItsFile) {
  // The last part of a path goes to lower case and gets .dat, while the directory keeps its case
  // and a backslash becomes a slash. The name ./events comes through unchanged.
  EXPECT_EQ(TEvents("EVENTS").FileName, "events.dat");
  EXPECT_EQ(TEvents("/srv/BBS\\Line2").FileName, "/srv/BBS/line2.dat");
  EXPECT_EQ(TEvents("./events").FileName, "./events");
}

TEST_F(Schedule, KeepsTheOrderOfEndTimesThroughEdits) {
  Add("b", 9, 0, 60);
  Add("a", 7, 0, 60);
  Add("c", 1, 0, 660);
  Add("n", 9, 30, 30);
  // The end times in minutes are a 480, n 600, b 600 and c 720. On a tie the event added later
  // goes first, so n lands second, ahead of b.
  EXPECT_EQ(Events.Number, 2u);
  EXPECT_EQ(Titles(), "anbc");

  ASSERT_TRUE(Events.First());
  EXPECT_FALSE(Events.Previous());
  Events.Hour = 20;
  // Event a now ends at 21:00, so the update moves it from first to last and Number follows it.
  // Deleting the last event makes the one before it current; deleting any other makes the next one
  // current.
  ASSERT_TRUE(Events.Update());
  EXPECT_EQ(Events.Number, 4u);
  ASSERT_TRUE(Events.Delete());
  EXPECT_EQ(Events.Title, "c");
  ASSERT_TRUE(Events.First() && Events.Delete());
  EXPECT_EQ(Events.Title, "b");
  ASSERT_TRUE(Events.Delete() && Events.Delete());
  EXPECT_EQ(Events.Number, 0u);
  EXPECT_EQ(Events.Title, "");
  EXPECT_FALSE(Events.Update() || Events.Delete());
}

TEST_F(Schedule, StartsAnEventOnceADayAlsoOnNewYearsDayAndAcrossARestart) {
  Add("late", 22, 0, 60);
  At(1, 22, 0);
  ASSERT_NE(Events.Running(), nullptr);
  ASSERT_TRUE(Events.SetCurrent());
  EXPECT_TRUE(Events.Started);
  ASSERT_TRUE(Events.Save());

  TEvents restarted;
  ASSERT_TRUE(restarted.Load() && restarted.SetCurrent());
  // The event is running, but its start today was saved, so it must not start a second time.
  EXPECT_FALSE(restarted.Started);
  // 22:00 plus 60 minutes is 23:00, which is already outside the event; 22:59 is its last minute.
  At(1, 23, 0);
  EXPECT_FALSE(restarted.SetCurrent());
  At(2, 22, 59);
  EXPECT_TRUE(restarted.SetCurrent() && restarted.Started);
}

TEST_F(Schedule, AnEventRunsOnItsOwnDaysAndNotPastMidnight) {
  Add("late", 23, 0, 120, Sunday);
  At(1, 23, 30);
  EXPECT_EQ(Events.Running(), nullptr);
  At(2, 23, 30);
  EXPECT_NE(Events.Running(), nullptr);
  // 120 minutes from 23:00 would reach 1:00, yet the event does not carry over into Monday.
  At(3, 0, 30);
  EXPECT_EQ(Events.Running(), nullptr);
}

TEST_F(Schedule, FindsTheNextStart) {
  At(1, 23, 50);
  // Without events the number is 0, the title is empty and the wait is a full day.
  EXPECT_EQ(Next(), "0  1440");
  Add("sunday", 0, 10, 5, Sunday);
  EXPECT_EQ(Next(), "1 sunday 20");

  Add("daily", 14, 0, 60);
  At(3, 13, 0);
  EXPECT_EQ(Next(), "2 daily 60");
  At(3, 14, 30);
  ASSERT_TRUE(Events.SetCurrent());
  // Today's start has been used, so the next is tomorrow at 14:00: 1440 - 30 = 1410 minutes.
  EXPECT_EQ(Next(), "2 daily 1410");
  At(3, 13, 0);
  // With the clock set back, today's start still counts as used. Tomorrow's 14:00 is 1500 minutes
  // away, but the wait is capped at 1440.
  EXPECT_EQ(Next(), "2 daily 1440");
}

TEST_F(Schedule, AStartDoesNotUndoAnotherLinesEdits) {
  Add("night", 2, 0, 60);
  TEvents otherLine;
  ASSERT_TRUE(Events.Save() && otherLine.Load());
  Add("added", 0, 0, 60);
  ASSERT_TRUE(Events.Save());

  At(3, 2, 30);
  // This object has never seen the event "added", so SaveStarts must record the start without
  // writing its own older schedule over the file.
  ASSERT_TRUE(otherLine.SetCurrent() && otherLine.SaveStarts() && Events.Load());
  EXPECT_EQ(Titles(), "addednight");
  EXPECT_TRUE(Events.SetCurrent() && !Events.Started);
}

// The editor on this line holds the schedule from before another line started an event.
TEST_F(Schedule, AnEditDoesNotUndoAnotherLinesStart) {
  Add("night", 2, 0, 60);
  TEvents otherLine;
  ASSERT_TRUE(Events.Save() && Events.Load() && otherLine.Load());
  At(3, 2, 30);
  ASSERT_TRUE(otherLine.SetCurrent() && otherLine.Started && otherLine.SaveStarts());

  Add("added", 0, 0, 60);
  ASSERT_TRUE(Events.Save());
  TEvents restarted;
  ASSERT_TRUE(restarted.Load() && restarted.SetCurrent());
  EXPECT_EQ(restarted.Title, "night");
  EXPECT_FALSE(restarted.Started);
  At(4, 2, 30);
  EXPECT_TRUE(restarted.SetCurrent() && restarted.Started);
}

TEST_F(Schedule, SavesTheFileItLoadedAndKeepsItOnAFullDisk) {
  // A whole record and four bytes of another; the torn tail must not become an event.
  System.Write("events.dat", Padded("a", 416) + "torn");
  ASSERT_TRUE(Events.Load());
  ASSERT_EQ(chdir(System.MakeDirectory("elsewhere").c_str()), 0);
  Add("b", 1, 0, 1);
  ASSERT_TRUE(Events.Save());
  Add("c", 2, 0, 1);
  {
    // Three records need 1248 bytes. The failed save has to leave the old file whole, which the
    // reload below shows.
    const TFileSizeLimit full(500);
    EXPECT_FALSE(Events.Save());
  }
  ASSERT_TRUE(Events.Load());
  EXPECT_EQ(Titles(), "ab");
  EXPECT_TRUE(System.List("elsewhere").empty());
}

}  // namespace
