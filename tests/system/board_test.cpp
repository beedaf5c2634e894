// The starter system, as a caller meets it.
#include <gmock/gmock.h>

#include <set>

#include "bbs/session/menu_commands.h"
#include "tests/support/channels.h"
#include "tests/support/test_station.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/menu.h"
#include "vesk_api/support/text.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class StarterBoard : public testing::Test {
 protected:
  TTestSystem System;
  TTestStation Station{"station", "2:250/1", TTestStation::Layout::Starter};

  // Gives what came up to the prompt.
  static std::string Answer(TCom &call, std::string_view prompt, std::string_view keys) {
    std::string text = ReadUntil(call, prompt);
    EXPECT_THAT(text, testing::EndsWith(std::string(prompt)));
    call.SendBytes(keys);
    return text;
  }
};

TEST_F(StarterBoard, ACallerRegistersAndMeetsAnotherLineThenLeavesAndReturns) {
  ASSERT_TRUE(Station.Start());
  auto call = Station.Call();
  call->SendBytes("\x1B\x1B");
  Answer(*call, "full name", "jo bloggs\ryLeeds\rpass\rpass\ry\r");
  Answer(*call, "Press [Enter]", "\r");
  EXPECT_THAT(Answer(*call, "min left", ""), Not(HasSubstr("Internet")));

  const TTmux console(Station.Command("-n2 -l"));
  ASSERT_TRUE(console.Shows("full name"));
  console.Type("al local\ryHere\rpass\rpass\ry\r\r");
  ASSERT_TRUE(console.Shows("Hello, Al. This is line 2"));
  call->SendBytes("w");
  EXPECT_THAT(Answer(*call, "Press [Enter]", "\rgy"), testing::ContainsRegex("Jo Bloggs.*Leeds.*Al Local.*Here"));
  Answer(*call, "Come back soon", "");
  ASSERT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=1"));

  call = Station.Call();
  call->SendBytes("\x1B\x1B");
  Answer(*call, "full name", "JO BLOGGS\rypass\r");
  Answer(*call, "Press [Enter]", "");
  call.reset();
  EXPECT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=2"));
}

TEST_F(StarterBoard, EveryKeyLeadsSomewhereAndNoNewUserGetsADangerousCommand) {
  using enum MenuCommand;
  const std::set dangerous{KillFiles, Telnet, Finger, Ftp, Irc, RunExternal};
  ASSERT_FALSE(ListDirectory(Station.Path("menu")).empty());
  for (const std::string &file : ListDirectory(Station.Path("menu"))) {
    TMenu menu;
    ASSERT_TRUE(menu.LoadFile(Station.Path("menu/" + file)));
    std::set<std::string> keys;
    for (const MENUITEM &item : menu) {
      SCOPED_TRACE(file + " " + item.Key.Str());
      const MenuCommand command{item.Command};
      const std::string argument = item.Argument.Str();
      EXPECT_TRUE(command != GosubMenu || FileExists(Station.Path("menu/" + argument + ".mnu")));
      EXPECT_TRUE(command != DisplayFile || FileExists(Station.Path("misc/" + argument + ".mec")));
      EXPECT_TRUE(!dangerous.contains(command) || item.Level > Station.Config.NewUserLevel);
      EXPECT_TRUE(command == DisplayOnly || command == PressEnter || keys.insert(ToUpper(item.Key)).second);
    }
  }
}

}  // namespace
