// What the maintenance programs share, and UBUTIL.
#include "tests/support/utility.h"

#include <gmock/gmock.h>

#include "tests/support/echo_system.h"
#include "tools/common/utility.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/user.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

TEST(Utilities, ShowTheirUsageOrSayThatNothingWasAsked) {
  const TTestSystem system;
  EXPECT_EQ(RunProgram("UBUTIL", "").Output,
            "\nUBUTIL; ZuzoVAD v2.99.37 - User maintenance utility\n\n * Command-line parameters:\n\n"
            "        -P        Pack (compress) user file\n"
            "        -D[n]     Delete users who haven't called in [n] days\n"
            "        -M[s]     Only purge users with security level less than [s]\n"
            "\n * Please refer to the documentation for a more complete command summary\n\n");
  // -C3 only sets the layout of a list, so options were given but no work. That is a different
  // answer from the usage text.
  EXPECT_EQ(RunProgram("FBUTIL", "-C3").Output,
            "\r\nFBUTIL; ZuzoVAD v2.99.37 - File maintenance utility\r\n\r\n * Nothing to do\r\n\r\n");
  // The order of the redirections sends the error output to the test and drops the normal output,
  // so the complaint must have gone to the error output.
  const TShellResult unknown = RunProgram("FBUTIL", "-U -x 2>&1 >/dev/null");
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_EQ(unknown.Output, " ! Unknown option -x\n");
  EXPECT_THAT(RunProgram("MBUTIL", "/i").Output, EndsWith(" * Indexing Messages\n * Done\n\n"));
  // -D without a number and -M alone ask for nothing, and a path that begins like the option /p
  // must not start a pack.
  EXPECT_THAT(RunProgram("UBUTIL", "-D -M5 /pub/x").Output, EndsWith("utility\n\n * Nothing to do\n\n"));
}

TEST(Utilities, DoNothingWithoutTheConfigurationThatWasNamed) {
  const TTestSystem system;
  for (const char *program : {"FBUTIL", "MBUTIL"}) {
    // The file is named after the options, before them or through the environment. The path
    // /kiosk/config.dat begins with a slash, as an option may, and must still be taken as a path.
    for (const char *command : {"%s -P /kiosk/config.dat", "%s missing.dat -P", "env VESK_CONFIG=missing.dat %s -P"}) {
      const TShellResult run = Shell(Format(command, ShellQuote(ProgramPath(program))));
      EXPECT_EQ(run.Status, 1) << command;
      EXPECT_THAT(run.Output, testing::AllOf(HasSubstr("Cannot read the configuration"), Not(HasSubstr("Done"))));
    }
  }
  // Even with -P, nothing may be created when the configuration cannot be read.
  EXPECT_THAT(system.List(), testing::IsEmpty());
}

TEST(Utilities, WorkInTheSystemDirectoryHoweverTheConfigurationIsFound) {
  TEchoSystem system;
  system.AddFileEcho("UTIL");
  system.Write("files/util/a.txt", "a");
  system.Config.SystemPath = system.Path();
  ASSERT_TRUE(system.Config.Save("one/config.dat"));
  system.MakeDirectory("two");
  system.MakeDirectory("three");
  // The configuration is found in the current directory, by a relative path and through the
  // environment. The area's file must be found from all three, while bbslist.txt is written where
  // the program was started.
  for (const auto &[directory, command] : {std::pair("one", "%s"), std::pair("two", "%s $PWD/../one/config.dat"),
                                           std::pair("three", "VESK_CONFIG=../one/config.dat %s")}) {
    // The whole line is quoted for the inner shell, so $PWD is expanded only after the change of
    // directory.
    const std::string line = Format("cd %s; %s -U -L", directory, Format(command, ShellQuote(ProgramPath("FBUTIL"))));
    EXPECT_EQ(Shell("sh -c " + ShellQuote(line)).Status, 0);
    EXPECT_THAT(system.Read(JoinPath(directory, "bbslist.txt")), HasSubstr("There are 1 files")) << directory;
  }
}

// A database cut short, by a full disk or a bad copy, has lost its last record. The others are still worked on.
TEST(Utilities, NameTheRecordsThatADatabaseLostAndKeepItAsItIs) {
  TEchoSystem system;
  for (const char *tag : {"ONE", "TWO"}) {
    system.AddEcho(tag);
    system.AddFileEcho(tag);
  }
  ASSERT_TRUE(system.Config.Save());
  for (const char *name : {"Ann", "Bob"}) {
    TUser user;
    user.Name = name;
    ASSERT_TRUE(user.Add());
  }
  const std::tuple<const char *, const char *, const char *> steps[] = {
      {"MBUTIL", "-I -P -L", "msg"}, {"FBUTIL", "-L", "file"}, {"UBUTIL", "-D1 -P", "users"}};
  for (const auto &[program, words, database] : steps) {
    const std::string name = Format("%s.dat", database);
    // Cutting five bytes leaves the last record incomplete while the index still names it. The
    // size must be the same afterwards, so that -P has not packed the damage away.
    const std::string records = system.Read(name);
    system.Write(name, records.substr(0, records.size() - 5));
    const TShellResult run = RunProgram(program, words);
    EXPECT_EQ(run.Status, 1) << program;
    EXPECT_THAT(run.Output, HasSubstr(Format("%s.idx names records that ", database))) << program;
    EXPECT_THAT(run.Output, Not(HasSubstr("Done"))) << program;
    EXPECT_EQ(system.Read(name).size(), records.size() - 5) << program;
  }
}

class Ubutil : public testing::Test {
 protected:
  static void AddUser(std::string_view name, uint16_t level, int64_t idleSeconds) {
    TUser user;
    user.Name = name;
    user.Level = level;
    // The idle time may be negative for a call in the future, or as large as Now() for a user who
    // never called. The result does not go below 0.
    user.LastCall = std::max<int64_t>(Now() - idleSeconds, 0);
    ASSERT_TRUE(user.Add());
  }

  static std::vector<std::string> Users() {
    std::vector<std::string> users;
    TUser user;
    for (bool more = user.First(); more; more = user.Next()) users.push_back(Format("%s %u", user.Name, user.Level));
    return users;
  }

  TTestSystem System;
};

TEST_F(Ubutil, DeletesAtTheEdgesOfAgeAndLevel) {
  // With -M10 -D30, "Due" goes at exactly 30 days and "Nearly" stays, being an hour short. Level
  // 10 is not below 10, so that user stays however idle. A last call of 0 counts as very old, and
  // one in the future as recent.
  AddUser("Due", 9, 30 * SecondsPerDay);
  AddUser("Nearly", 9, 30 * SecondsPerDay - 3600);
  AddUser("Trusted", 10, 400 * SecondsPerDay);
  AddUser("Never", 0, Now());
  AddUser("Future", 0, -5 * SecondsPerDay);

  // In 16 bits 65537 would become 1 and delete nearly everyone. Such numbers must delete no user,
  // and " +--" begins the line that names a deleted one.
  for (const char *tooLong : {"-D65537", "-D-1"})
    EXPECT_THAT(RunProgram("UBUTIL", tooLong).Output, Not(HasSubstr("+--")));
  // The zone is set so that the printed date of a last call at 0 does not depend on the machine.
  const TShellResult run = Shell(Format("env TZ=UTC %s /p -m10 -d30", ShellQuote(ProgramPath("UBUTIL"))));
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Output, HasSubstr(" +-- Never                          Last: Thu Jan  1 00:00:00 1970 ("));
  EXPECT_THAT(Users(), ElementsAre("Nearly 9", "Trusted 10", "Future 0"));
  // The pack has also removed the records of the two deleted users.
  EXPECT_EQ(System.Read("users.dat").size(), 3 * sizeof(USER));
}

TEST_F(Ubutil, DeletesTheIdleOneOfTwoNamesakes) {
  AddUser("Twin", 1, 0);
  AddUser("Twit", 2, 99 * SecondsPerDay);
  // The name is replaced in the file by one of equal length, so the records keep their places, and
  // Reindex brings the index in line. A deletion that went by name alone could hit the twin who
  // called today.
  std::string records = System.Read("users.dat");
  System.Write("users.dat", records.replace(records.find("Twit"), 4, "Twin"));
  ASSERT_TRUE(TUser().Reindex());
  EXPECT_EQ(RunProgram("UBUTIL", "-D30").Status, 0);
  EXPECT_THAT(Users(), ElementsAre("Twin 1"));
}

TEST_F(Ubutil, LeavesNoUserFileWhereThereIsNone) {
  // No user file is not an error: the status is 0, and the pack must not create an empty one.
  const TShellResult run = RunProgram("UBUTIL", "-D30 -P");
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Output, AllOf(HasSubstr("There is no users.dat"), EndsWith(" * Nothing to do\n\n")));
  EXPECT_FALSE(FileExists("users.dat"));
}

TEST_F(Ubutil, FailsAndKeepsTheUsersWhenTheIndexIsLost) {
  AddUser("Idle", 1, 99 * SecondsPerDay);
  // Without its index the file must not be taken for empty, or the pack would throw the user away.
  RemoveFile("users.idx");
  for (const char *step : {"-D30", "-P"}) EXPECT_EQ(RunProgram("UBUTIL", step).Status, 1) << step;
  EXPECT_EQ(System.Read("users.dat").size(), sizeof(USER));
}

TEST_F(Ubutil, FailsAndKeepsTheUsersWhenTheirFileIsCutShort) {
  for (const char *name : {"Ann", "Bob"}) AddUser(name, 1, 0);
  const std::string records = System.Read("users.dat");
  System.Write("users.dat", records.substr(0, records.size() - 5));
  const TShellResult run = RunProgram("UBUTIL", "-P");
  EXPECT_EQ(run.Status, 1);
  EXPECT_THAT(run.Output, HasSubstr("Cannot pack users.dat"));
  // The file is compared byte for byte with the shortened one, so a failed pack may not change
  // even the records that are whole.
  EXPECT_EQ(System.Read("users.dat"), records.substr(0, records.size() - 5));
}

}  // namespace
