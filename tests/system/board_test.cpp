// The starter system, as a caller meets it.
#include <gmock/gmock.h>

#include <set>

#include "bbs/session/menu_commands.h"
#include "tests/support/new_caller.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/menu.h"
#include "vesk_api/support/text.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// `System` comes first because it makes the working directory in which `Station` lays out its own.
// Destruction runs the other way, so the station is gone before its files are removed.
class StarterBoard : public testing::Test {
 protected:
  TTestSystem System;
  TTestStation Station{"station", "2:250/1", TTestStation::Layout::Starter};
};

TEST_F(StarterBoard, ACallerRegistersAndMeetsAnotherLineThenLeavesAndReturns) {
  ASSERT_TRUE(Station.Start());
  TNewCaller jo(Station, "jo bloggs");
  EXPECT_THAT(jo.Answer("min left"), Not(HasSubstr("Internet")));

  // The second line runs in a terminal while the first still serves the modem caller. Al has to be
  // greeted before Jo asks who is there, or the list would lack him.
  const TTmux console(Station.Command("-n2 -l"));
  ASSERT_TRUE(console.Shows("full name"));
  console.Type("al local\ryHere\rpass\rpass\ry\r\r");
  ASSERT_TRUE(console.Shows("Hello, Al. This is line 2"));
  jo.Answer("", "w");
  EXPECT_THAT(jo.Answer("Press [Enter]", "\rgy"), testing::ContainsRegex("Jo Bloggs.*Leeds.*Al Local.*Here"));
  jo.Answer("Come back soon");
  // Waits for the log to close the first call, so that the next one does not meet a line still in
  // use.
  ASSERT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=1"));

  jo.CallAgain("JO BLOGGS");
  jo.HangUp();
  EXPECT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=2"));
}

TEST_F(StarterBoard, EveryKeyLeadsSomewhereAndNoNewUserGetsADangerousCommand) {
  using enum MenuCommand;
  const std::set dangerous{KillFiles, Telnet, Finger, Ftp, Irc, RunExternal};
  // With no menu files the loop below would pass without having checked anything.
  ASSERT_FALSE(ListDirectory(Station.Path("menu")).empty());
  for (const std::string &file : ListDirectory(Station.Path("menu"))) {
    TMenu menu;
    ASSERT_TRUE(menu.LoadFile(Station.Path("menu/" + file)));
    std::set<std::string> keys;
    for (const MENUITEM &item : menu) {
      SCOPED_TRACE(file + " " + item.Key.Str());
      const MenuCommand command{item.Command};
      const std::string argument = item.Argument.Str();
      // These conditions read as "if it is this command, then": a GosubMenu to "files" needs
      // menu/files.mnu, and other commands pass at once.
      EXPECT_TRUE(command != GosubMenu || FileExists(Station.Path("menu/" + argument + ".mnu")));
      EXPECT_TRUE(command != DisplayFile || FileExists(Station.Path("misc/" + argument + ".mec")));
      // The level has to be above a new user's, not equal to it.
      EXPECT_TRUE(!dangerous.contains(command) || item.Level > Station.Config.NewUserLevel);
      // insert reports false for a key already in the set, and upper case makes "a" and "A" clash.
      // DisplayOnly and PressEnter items are let through first, so their keys are neither compared
      // nor remembered.
      EXPECT_TRUE(command == DisplayOnly || command == PressEnter || keys.insert(ToUpper(item.Key)).second);
    }
  }
}

}  // namespace
