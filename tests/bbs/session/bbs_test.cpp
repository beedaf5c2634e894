/*
 * Plays whole calls by a scripted caller and compares what was sent, logged and stored. A test
 * prepares User, Cfg and files, queues keys and pauses, then runs Visit or Call and reads the
 * outcome from the returned text, Log, User and System. Two hooks reach into a running call:
 * Adjust alters the TBbs, and OnSent acts while output goes out. Times are taken from Clock, so
 * the date and hour must be set before the call.
 */
#include <gmock/gmock.h>

#include "bbs/terminal/starting_area.h"
#include "tests/support/test_session.h"
#include "vesk_api/events.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"
#include "vesk_api/useron.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class Session : public testing::Test, protected TTestSession {
 protected:
  Session() { Clock.SetLocalTime(2024, 5, 6); }

  // Leaves exactly one class in the file, however often a test calls this, because the old file
  // goes first. The assignment copies the whole LIMITS part, so the key has to be set after it. A
  // failed ASSERT leaves this helper, not the test that called it.
  void SetClass(const LIMITS &record) {
    RemoveFile("limits.dat");
    TLimits limits;
    static_cast<LIMITS &>(limits) = record;
    User.LimitClass = limits.Key = "USER";
    ASSERT_TRUE(limits.Add());
  }
};

TEST_F(Session, GivesTheLeastOfCallDayAndOverride) {
  System.Write("misc/timewarn.bbs", "Cut short");
  // No class has been stored yet, so the log shows the fallback of 10 minutes and an empty class
  // name.
  Visit("");
  EXPECT_THAT(Log.Text(), HasSubstr("#Given 10 mins ()"));

  // A zero Day means no daily allowance, so 500 minutes used still leave 60. With 90 a day and 50
  // used, 40 remain, which is less than the 60 per call. An override of 15 beats both, but with
  // Call and Day both zero no limit is logged at all. Use equal to the allowance counts as used
  // up, and 91 of 90 must not wrap round to a huge remainder.
  const struct {
    uint16_t Call, Day, Today, Override;
    const char *Line;
  } cases[] = {{60, 0, 500, 0, "#Given 60 mins (USER)"},      {60, 90, 50, 0, "#Given 40 mins (USER)"},
               {60, 90, 0, 15, "#Given 15 mins (USER)"},      {0, 0, 0, 15, ""},
               {60, 90, 90, 0, "#Daily time used up (USER)"}, {0, 90, 91, 0, "#Daily time used up (USER)"}};
  for (const auto &row : cases) {
    SetClass({.CallTime = row.Call, .DayTime = row.Day});
    User.TodayTime = row.Today;
    Adjust = [&](TBbs &bbs) { bbs.TimeLimitOverride = row.Override; };
    const std::string text = Visit("");
    // Takes the first such message, which relies on the log starting afresh with this visit.
    const auto line = std::ranges::find_if(Log.Messages, [](const std::string &message) { return message[0] == '#'; });
    EXPECT_EQ(line == Log.Messages.end() ? "" : *line, row.Line);
    EXPECT_EQ(text.ends_with("main>"), row.Day == 0 || row.Today < row.Day);
    EXPECT_EQ(text.find("Cut short") != text.npos, row.Override != 0 && row.Call != 0);
  }
}

TEST_F(Session, EndsAtTheNextEventAndBooksTheTime) {
  SetClass({.Level = 50, .AccessFlags = 7, .CallTime = 60, .ForceLevel = 1});
  // The call begins at 12:00, so the event at 12:20 leaves 20 minutes although the class would
  // give 60.
  TEvents events(Cfg.EventsFile);
  events.New();
  events.WeekDays = EveryWeekDay;
  events.Hour = 12;
  events.Minute = 20;
  events.Length = 10;
  events.Add();
  ASSERT_TRUE(events.Save());
  User.TodayTime = User.TodayDownloadFiles = 55;
  System.Write("misc/logoff.bbs", "Goodbye");

  // The long second pause outlasts the 20 minutes. The call is then cut off, so the logoff file is
  // not shown.
  Com.Say(AnnLogsOn).Pause(Seconds(17 * 60)).Say("x").Pause(Seconds(3600));
  const std::string text = Call("");
  EXPECT_THAT(text, HasSubstr("You only have 2 minute(s) left"));
  EXPECT_THAT(text, Not(HasSubstr("Goodbye")));
  EXPECT_EQ(Log.Text(),
            "+Ann Miller is calling\n:Daily Time/DL Zeroed\n#Given 20 mins (USER)\n!Carrier lost\n"
            "+Ann Miller off-line. Calls=1, Len=20\n");
  // The 55 minutes and 55 files belonged to an earlier day and are zeroed before the 20 minutes
  // are added. ForceLevel brings the class's level 50 into the record, while its flags stay out.
  EXPECT_EQ(Format("%u %u %u %u %u", User.TodayTime, User.TimeCounter3, User.TodayDownloadFiles, User.Level,
                   User.AccessFlags),
            "20 20 0 50 0");
}

TEST_F(Session, ACallIntoTheNextDayStartsThatDayAfresh) {
  Clock.SetLocalTime(2024, 5, 6, 23, 58);
  User.LastCall = Now();
  User.TodayTime = User.TodayDownloadBytes = 100;
  // Five minutes from 23:58 end at 00:03. Logon finds the same day and zeroes nothing, so the
  // reset has to come when the time is booked: 5 minutes rather than 105.
  Com.Say(AnnLogsOn).Pause(Seconds(300)).HangUp();
  Call("");
  EXPECT_EQ(Format("%u %u", User.TodayTime, User.TodayDownloadBytes), "5 0");
}

// The day of the daily allowances is that of the board's calendar, which seldom begins at midnight UTC. Nine hours
// east of UTC, 00:10 and 09:30 are one day there and two in UTC; 23:50 and 00:20 the other way round.
TEST_F(Session, ADayIsOneOfTheLocalCalendar) {
  // In a POSIX zone string the sign is reversed, so -09:00 lies east of UTC.
  const TZoneWhileAlive zone("LOC-09:00");
  const struct {
    int LastDay, LastHour, LastMinute, Hour, Minute;
    uint32_t Kept;
  } calls[] = {{6, 0, 10, 9, 30, 100}, {5, 23, 50, 0, 20, 0}};
  for (const auto &[lastDay, lastHour, lastMinute, hour, minute, kept] : calls) {
    Clock.SetLocalTime(2024, 5, lastDay, lastHour, lastMinute);
    User.LastCall = Now();
    User.TodayDownloadBytes = 100;
    Clock.SetLocalTime(2024, 5, 6, hour, minute);
    Com.Say(AnnLogsOn).HangUp();
    Call("");
    EXPECT_EQ(User.TodayDownloadBytes, kept) << hour << ":" << minute;
  }
}

// The same account on another line ends a call of its own while this one is at a prompt, on a day on which it was
// the first to call.
TEST_F(Session, AddsItsTimeToWhatAnotherLineOfTheAccountBooked) {
  // At the password prompt the user has not been let in yet; at the menu the new day has already
  // been opened. The other line's 30 minutes must survive in both cases.
  for (const std::string_view prompt : {"Password: ", "main>"}) {
    User.LastCall = Now() - SecondsPerDay;
    User.TodayTime = User.TimeCounter1 = 10;
    bool otherLineDone = false;
    Com.OnSent = [&](std::string_view) {
      // The search covers everything sent so far, since a prompt may arrive in pieces. The flag
      // keeps later output from booking the other call again.
      if (otherLineDone || Com.Sent.find(prompt) == std::string::npos) return;
      otherLineDone = true;
      TUser other(Cfg);
      ASSERT_TRUE(other.Find("Ann Miller"));
      other.LastCall = Now();
      other.TodayTime = 30;
      other.TimeCounter1 += 30;
      ASSERT_TRUE(other.Update());
    };
    Com.Say(AnnLogsOn).Pause(Seconds(5 * 60)).HangUp();
    Call("");
    EXPECT_TRUE(otherLineDone) << prompt;
    // 30 booked elsewhere plus 5 here make 35 today; the running counter goes from 10 to 40 to 45.
    // Writing back the copy read at logon would lose the 30.
    EXPECT_EQ(Format("%u %u", User.TodayTime, User.TimeCounter1), "35 45") << prompt;
  }
}

TEST_F(Session, ShowsItsFilesInOrderAndRemembersTheLastCaller) {
  for (const std::string name : {"logo", "birthday", "news", "byebye"})
    System.Write("misc/" + name + ".bbs", '<' + name + '>');
  // An octal escape ends after three digits, so the letter that follows stays a character of its
  // own. A hexadecimal escape would swallow it.
  System.Write("misc/welcome.bbs", "<call \013A after \013B>");
  // Matches the clock's 6 May, which is what brings up the birthday file.
  User.BirthMonth = 5;
  User.BirthDay = 6;
  AddMenu("main", {MenuItem("G", MenuCommand::Logoff)});
  EXPECT_THAT(Visit("Gy"), testing::MatchesRegex("<logo>.*<call 1 after None><birthday><news>main>.*<byebye>"));
  EXPECT_THAT(Log.Text(), Not(HasSubstr("Carrier lost")));
  EXPECT_THAT(Visit(""), HasSubstr("<call 2 after Ann Miller>"));
}

TEST_F(Session, KeepsItsOwnSlotOfTheOnlineFileAndListsTheOthers) {
  TUseron other;
  other.Task = 4;
  other.Name = "Bob";
  other.Status = "Upload";
  ASSERT_TRUE(other.Enable());
  Adjust = [](TBbs &bbs) { bbs.Task = 2; };
  AddMenu("main", {MenuItem("W", MenuCommand::OnlineUsers)});
  std::string atLogon;
  Com.OnSent = [&](std::string_view) {
    if (atLogon.empty()) atLogon = System.Read("useron.dat");
  };

  EXPECT_THAT(Visit("W"),
              testing::ContainsRegex("\nAnn Miller +2 +57600 +Browsing +Springfield\nBob +4 +0 +Upload +\n\n"));
  // Slots are 136 bytes, with task 2 at offset 136: 2 for the task, 128 of text, 4 for the speed
  // and 2 more. The name is still blank during logon.
  EXPECT_EQ(atLogon.substr(136, 136), Le16(2) + Padded("Login", 32 + 48 + 48) + Le32(57600) + Le16(1));
  // After the call its own slot is zero again, and Bob's at 3 * 136 is untouched.
  EXPECT_EQ(System.Read("useron.dat").substr(0, 3 * 136 + 2), Padded("", 3 * 136) + Le16(4));
}

TEST_F(Session, BeginsInAFileAreaThatTheCallerMayEnter) {
  TFileData area;
  for (const auto &[key, level] : {std::pair("SYSOP", 100), {"OPEN", 10}, {"GAMES", 10}}) {
    area.New();
    area.Key = key;
    area.Level = level;
    ASSERT_TRUE(area.Add());
  }
  // The last area is found whatever its case. If it is barred or unset, the first area open to the
  // caller is taken, and at level 5 there is none. The record still holds the previous result, so
  // the empty key also proves that it was cleared.
  const std::tuple<const char *, int, const char *> cases[] = {
      {"games", 10, "GAMES"}, {"SYSOP", 10, "OPEN"}, {"", 10, "OPEN"}, {"GAMES", 5, ""}};
  for (const auto &[last, level, expected] : cases) {
    User.LastFileArea = last;
    User.Level = level;
    ChooseStartingArea(Context(), area);
    EXPECT_EQ(area.Key, expected);
  }
}

}  // namespace
