#include <gmock/gmock.h>

#include <regex>

#include "bbs/session/menu_commands.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/events.h"
#include "vesk_api/menu.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Starter : public testing::Test {
 protected:
  TTestSystem System;

  static TShellResult LayOut(std::string_view sources, std::string_view system = "system") {
    return Shell(Format("'%s' '%s' '%s'", ProgramPath("mksystem"), sources, system));
  }
};

TEST_F(Starter, MakesAWorkingSystemAndNeverTouchesOneThatExists) {
  ASSERT_EQ(LayOut(SourcePath("starter")).Output, "");
  TEvents events("system/events");
  events.Load();
  ASSERT_NE(events.Running(), nullptr);
  EXPECT_TRUE(events.Running()->SendCrash && events.Running()->ImportProtected);
  EXPECT_TRUE(TPacker("system").CheckArc(System.Write("bundle", "PK\x03\x04....")));

  System.Write("system/route.cfg", "mine");
  EXPECT_NE(LayOut(SourcePath("starter")).Status, 0);
  EXPECT_EQ(System.Read("system/route.cfg"), "mine");
}

TEST_F(Starter, AnInstalledCopyLaysOutASystemWithItsOwnStarter) {
  const std::string build(DirectoryOf(TrimRight(DirectoryOf(ProgramPath("mksystem")), "/")));
  ASSERT_EQ(Shell(Format("cmake --install '%s' --prefix \"$PWD/usr\"", build)).Status, 0);
  ASSERT_EQ(Shell("usr/bin/mksystem system").Output, "");
  TEvents events("system/events");
  events.Load();
  EXPECT_NE(events.Running(), nullptr);
  EXPECT_TRUE(System.Exists("system/misc/logo.mec"));
  for (const char *page : {"station", "reader", "FBUTIL", "MBUTIL", "UBUTIL", "mksystem", "softmodem"}) {
    EXPECT_TRUE(System.Exists(Format("usr/share/man/man1/%s.1", page))) << page;
  }
}

TEST_F(Starter, ReadsQuotesNumbersAndEscapes) {
  System.Write("from/a.def", "[menu]\nName = MAIN\n[item]\nDisplay = \" \\x16\\x01=\\\\ \"\nLevel = 0x10\n");
  System.Write("from/files/misc/logo.bbs.esc", "\\e[0m\\\none line\\r\n");
  ASSERT_EQ(LayOut("from").Output, "");
  TMenu menu;
  ASSERT_TRUE(menu.LoadFile("system/menu/main.mnu") && menu.First());
  EXPECT_EQ(menu.Display, " \x16\x01=\\ ");
  EXPECT_TRUE(menu.Level == 16);
  EXPECT_EQ(System.Read("system/misc/logo.bbs"), "\x1B[0mone line\r\n");
}

// Older sources give the commands of menu items by number.
TEST_F(Starter, MakesTheSameMenusFromTheNamesOfCommandsAsFromTheirNumbers) {
  const std::regex named("^Command = ([A-Za-z]+)$", std::regex::multiline);
  for (const std::string &name : ListDirectory(SourcePath("starter"))) {
    if (!name.ends_with(".def")) continue;
    std::string numbered;
    const std::string text = ReadFile(JoinPath(SourcePath("starter"), name)).value_or("");
    auto rest = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), named), end; match != end; ++match) {
      const auto *command = std::ranges::find(MenuCommandNames, (*match)[1].str(), &TMenuCommandName::Name);
      ASSERT_NE(command, std::end(MenuCommandNames)) << (*match)[1];
      numbered += std::string(rest, (*match)[0].first) + Format("Command = %u", static_cast<unsigned>(command->Code));
      rest = (*match)[0].second;
    }
    System.Write(JoinPath("numbered", name), numbered + std::string(rest, text.cend()));
  }
  ASSERT_EQ(LayOut(SourcePath("starter")).Output, "");
  ASSERT_EQ(LayOut("numbered", "from-numbers").Output, "");

  const std::vector<std::string> menus = System.List("system/menu");
  EXPECT_THAT(menus, testing::Contains("main.mnu"));
  EXPECT_EQ(System.List("from-numbers/menu"), menus);
  for (const std::string &menu : menus) {
    EXPECT_EQ(System.Read(JoinPath("from-numbers/menu", menu)), System.Read(JoinPath("system/menu", menu))) << menu;
  }
  System.Write("numbered/a.def", "[menu]\nName = MAIN\n[item]\nCommand = NoSuchCommand\n");
  EXPECT_THAT(LayOut("numbered", "refused").Output, HasSubstr("a.def:4: "));
}

TEST_F(Starter, NamesTheLineOfAFaultAndLeavesNothingBehind) {
  for (const char *line : {"[nothing]", "[item]", "Hours = 1", "Hour = 256", "Title = \\q", "Title",
                           "Title = longer than the thirty-one characters it has"}) {
    System.Write("from/a.def", Format("[event]\n%s\n", line));
    const TShellResult result = LayOut("from");
    EXPECT_EQ(result.Status, 1) << line;
    EXPECT_THAT(result.Output, HasSubstr("a.def:2: "));
    EXPECT_THAT(System.List(), ElementsAre("from"));
  }
}

}  // namespace
