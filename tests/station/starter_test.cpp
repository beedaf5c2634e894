#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/events.h"
#include "vesk_api/menu.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Starter : public testing::Test {
 protected:
  TTestSystem System;

  static TShellResult LayOut(std::string_view sources) {
    return Shell(Format("'%s' '%s' system", ProgramPath("mksystem"), sources));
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
