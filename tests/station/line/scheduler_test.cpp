/*
 * Plays the station's scheduler inside the test process: a test sets up an event, nodes and queued
 * mail, turns the idle loop and the events timer by hand, and checks what is dialled, logged, run
 * or shown. Calls() answers each dial with busy, so the mail stays queued and the next run has to
 * choose again. The tests advance the clock themselves, so call delays and a change of day need no
 * real waiting.
 */
#include "station/line/scheduler.h"

#include <set>

#include "station/line/call_queue.h"
#include "tests/station/line/in_process.h"
#include "tests/support/fake_terminal.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Scheduler : public InProcessStation {
 protected:
  EVENT Event = AllDayEvent();

  void AddMail(std::string_view address, char flavour, std::string_view phone) {
    if (!phone.empty()) AddNode(address, phone);
    EXPECT_TRUE(ConfiguredOutbound().Queue(ParseAddress(address), flavour, {}));
  }

  // Runs the scheduler so many times; every call is busy. Gives the numbers dialled.
  std::string Calls(int runs) {
    std::string numbers;
    while (runs-- > 0) {
      RunUntilIdle();
      EventsTimer();
      if (Status == STATUS_DIAL) {
        // Takes only the fifth character of what the modem heard, so the phone numbers in these
        // tests must be one digit long.
        numbers += Heard().at(4);
        Respond("BUSY");
      }
      Clock.Advance(Seconds(10));
    }
    return numbers;
  }
};

TEST_F(Scheduler, DialsBusyNodesInTurnAndNeverAHeldOrUnknownOne) {
  Event.SendDirect = false;
  AddEvent(Event);
  AddMail("2:250/2", FlavourCrash, "2");
  AddMail("2:250/3", FlavourHold, "3");
  AddMail("2:250/4", FlavourNormal, "");
  AddMail("2:250/5", FlavourNormal, "5");
  AddMail("2:250/6", FlavourDirect, "6");
  AddMail("3:1/7", FlavourImmediate, "7");
  // The round is 2, 5, 7: Hold keeps 3 back, 4 has no number, and SendDirect = false shuts out 6.
  // The rebuild below does not start the round again, so the next four calls go 7, 2, 5, 7.
  EXPECT_EQ(Calls(2), "25");
  EXPECT_THAT(TakeLog(), HasSubstr("!No phone number for 2:250/4\n"));

  System.Write(RescanMarker, "");
  EXPECT_EQ(Calls(4), "7257");
  EXPECT_THAT(TakeLog(), HasSubstr("+6 queue record(s) in database\n"));
  EXPECT_FALSE(System.Exists(RescanMarker));
}

// Two stations that poll each other must not stay in step, each finding the other busy.
TEST_F(Scheduler, WaitsTheCallDelayAndARandomPartOfItBeforeEveryCall) {
  Event.CallDelay = 20;
  AddEvent(Event);
  AddMail("2:250/2", FlavourCrash, "2");
  std::set<int64_t> gaps;  // in seconds, from one busy call to the next
  int64_t lastCall = -1;
  for (int64_t second = 0; second < 1000; ++second, Clock.Advance(Seconds(1))) {
    RunUntilIdle();
    // Fires the timer only once it has run out, unlike Calls(), so the gaps are the scheduler's
    // own. At 20 to 31 seconds each, 1000 seconds hold some thirty to fifty calls.
    if (TimeUp(EventsT)) EventsTimer();
    if (Status != STATUS_DIAL) continue;
    if (lastCall >= 0) gaps.insert(second - lastCall);
    lastCall = second;
    Respond("BUSY");
  }
  ASSERT_GT(gaps.size(), 3U) << "no random part";
  EXPECT_GE(*gaps.begin(), 20);
  EXPECT_LE(*gaps.rbegin(), 31);
}

TEST_F(Scheduler, AReservedEventPollsItsNodeAndNoOther) {
  Event.ForcedPoll = true;
  Event.ReservedFor = "280/1";
  AddEvent(Event);
  AddNode("2:280/1", "1");
  AddMail("2:250/2", FlavourCrash, "2");
  EXPECT_EQ(Calls(2), "11");
}

TEST_F(Scheduler, KeepsItsForcedPollThroughARebuildUntilItIsDialled) {
  Event.ForcedPoll = true;
  Event.ReservedFor = "280/1";
  Event.CallDelay = 15;
  AddEvent(Event);
  AddNode("2:280/1", "1");
  EXPECT_EQ(Calls(1), "");
  AddMail("2:280/1", FlavourHold, "");
  System.Write(RescanMarker, "");
  std::string dialled;  // once the delay and its random part are over
  // Each run moves the clock by 10 seconds, so three of them outlast the 15-second delay.
  for (int run = 0; run < 3 && dialled.empty(); ++run) dialled = Calls(1);
  EXPECT_EQ(dialled, "1");
  System.Write(RescanMarker, "");
  // Dialling has used up the poll, although the line was busy, and held mail alone causes no call.
  EXPECT_EQ(Calls(3), "");
}

TEST_F(Scheduler, StartsAnEventOnceADayEvenAcrossARestart) {
  Event.Title = "Night";
  Event.Command = "echo event >>ran";
  Event.StartImport = Event.StartExport = Event.ImportKnown = true;
  Config.ImportCommand = "echo import >>ran";
  Config.ExportCommand = "echo export >>ran";
  Config.PackCommand = "echo pack >>ran";
  AddEvent(Event);
  EXPECT_TRUE(RunningEvent().StartImport);
  Calls(1);
  EXPECT_THAT(TakeLog(), HasSubstr(":Starting Event 1 - Night\n#Executing echo event >>ran\n+Building"));
  // Loading the schedule again stands for the restart. The event must still count as started
  // today, so the file holds one round only, with a pack after the import and another after the
  // export.
  Schedule.Load();
  Calls(1);
  EXPECT_EQ(System.Read("ran"), "event\nimport\npack\nexport\npack\n");

  RemoveFile("ran");
  Config.SinglePass = true;
  Config.SinglePassCommand = "echo both >>ran";
  Clock.Advance(Seconds(24 * 3600));
  Calls(1);
  EXPECT_EQ(System.Read("ran"), "event\nboth\npack\n");
}

TEST_F(Scheduler, ImportsByItselfWhenNoCommandIsConfigured) {
  Event.StartImport = Event.ImportProtected = true;
  AddEvent(Event);
  Calls(1);
  EXPECT_THAT(TakeLog(), HasSubstr("+No ECHOmail processed at this time\n"));
}

TEST_F(Scheduler, ShowsTheNextEventAndDoesNotActOnItYet) {
  const TFakeTerminal terminal;
  Event.Hour = 13;
  Event.ForcedPoll = true;
  Event.ReservedFor = "2:250/2";
  AddEvent(Event);
  AddMail("2:250/2", FlavourCrash, "2");
  EXPECT_EQ(Calls(1), "");
  EXPECT_FALSE(RunningEvent().SendCrash);
  EXPECT_THAT(ScreenText(22, 2, 70), StartsWith("Event 1 starts in 60 minute(s) "));
  EXPECT_THAT(ScreenText(23, 2, 70), StartsWith("Flags for next event: B C D I P=2:250/2 "));

  Schedule.Delete();
  AddEvent({.Hour = 13, .WeekDays = EveryWeekDay, .MailOnly = true});
  Calls(1);
  // Compares all 45 columns, so nothing of the longer line shown for the event before may be left
  // on the screen.
  EXPECT_EQ(ScreenText(23, 2, 45), Padded("Flags for next event: R N", 45, ' '));
  EXPECT_THAT(TakeLog(), Not(HasSubstr("Starting")));
  ReleaseModem();
}

}  // namespace
