/*
 * Displays messages through TMessageViewer and checks the screen that results, along with the
 * dates and addresses that go into headers. Show stores a message, reads it back wrapped to
 * DisplayWidth and displays it in one go, so keys for the pauses have to be typed beforehand. The
 * output is then examined as sent, as a screen with rows and attributes, or in real terminals.
 */
#include "bbs/messages/viewer.h"

#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/test_caller.h"
#include "tests/support/tmux.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

using namespace testing;

struct MessageViewer : Test, TTestCaller {
  std::unique_ptr<TMailStore> Base = OpenMailStore({StorageJam, "chat"});

  void Show(const TTextLines &text, std::string_view subject = "Hello") {
    ASSERT_TRUE(AddMessage(*Base, subject, text) && Base->Read(Base->Highest(), DisplayWidth));
    TMessageViewer(Context(), *Base, ViewedIn::Area).Display("Chat");
  }
};

TEST_F(MessageViewer, BuildsDates) {
  EXPECT_EQ(BuildDate("%D.%B.%Y %C %Z %E%A %H:%M:%S %%%", {3, 2, 2005, 13, 4, 5}, Language),
            " 3. 2. 5 Feb 2005  1pm 13:04:05 %");
  // Month 200 is out of range and comes out as January, and hour 12 is 12pm, not 0pm.
  EXPECT_EQ(BuildDate("%B %C %E%A", {1, 200, 2005, 12}, Language), " 1 Jan 12pm");
}

TEST(ShownAddress, IsNoneForTheZeroAddressAndLeavesOutAZeroPoint) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0:0/0", ""},
      {"0:0/0.0", ""},
      {"2:250/10.0", "2:250/10"},
      {"2:250/10.5", "2:250/10.5"},
      {"2:250/10", "2:250/10"},
      {"ann@0.0", "ann@0.0"},
      {"", ""},
  };
  for (const auto &[address, shown] : cases) EXPECT_EQ(ShownAddress(address), shown) << address;
}

TEST_F(MessageViewer, ShowsCodesAsTextAndLeavesThemOnAScreenWithoutPauses) {
  Embedded.More = false;
  Show({"\017Ctouch hacked", "C:\\new\\x41 %s [cls]"}, "\\n\017Ctouch hacked");
  // The file would exist if the text behind the code had been run as a command.
  EXPECT_FALSE(System.Exists("hacked"));
  EXPECT_THAT(Screen().Text(), HasSubstr("Subject: \\nCtouch hacked\n\nCtouch hacked\nC:\\new\\x41 %s [cls]\n"));
}

TEST_F(MessageViewer, TurnsPagesBelowTheFullHeader) {
  User.FullReader = 1;
  TTextLines text{"\001PID: hidden"};
  for (int line = 1; line <= 18; line++) text.Add("Line " + std::to_string(line));
  text.Add(" * Origin: Far (3:4/5)");
  Type("Y");
  Show(text);
  // Cuts the output at the last pause, so the screen is drawn as it stood on the last page.
  Com.Sent.resize(Output().rfind("More ["));

  const TCallerScreen screen = Screen();
  EXPECT_EQ(screen.Row(1), "\xC4 Chat " + std::string(73, '\xC4'));
  EXPECT_THAT(screen.Row(3), MatchesRegex("   From: Ann Sender +3:4/5 +24 Mar 1997 10:20"));
  EXPECT_EQ(screen.Row(7), "Line 18");
  EXPECT_EQ(screen.Attribute(8, 2), 0x02);
  EXPECT_EQ(screen.Row(10), "");
  EXPECT_THAT(Text(), Not(HasSubstr("hidden")));
}

// Some rows are as wide as the screen of 80 columns; a terminal that is wider must not run on from them.
TEST_F(MessageViewer, TheFullHeaderLooksTheSameOnAWiderTerminal) {
  User.FullReader = 1;
  Embedded.More = false;
  Show({"The text"});
  const std::string drawn = System.Write("drawn", Output());
  std::vector<std::string> screens;
  for (const int columns : {80, 120}) {
    // The sleep keeps the terminal open until its screen has been read.
    const TTmux terminal(Format("cat %s; exec sleep 600", ShellQuote(drawn)), columns);
    ASSERT_TRUE(terminal.Shows("The text"));
    screens.push_back(terminal.Screen());
  }
  EXPECT_EQ(screens[1], screens[0]);
  const std::vector<std::string_view> rows = SplitLines(screens[1]);
  ASSERT_GE(rows.size(), 7u);
  EXPECT_THAT(std::vector(rows.begin() + 2, rows.begin() + 7),
              ElementsAre(StartsWith("   From: Ann Sender"), StartsWith("     To: "), "Subject: Hello", _, "The text"));
}

TEST_F(MessageViewer, LeavesTheLastPageOnTheScreenAfterItsPause) {
  Type("\r");
  Show({"Only line"});
  EXPECT_THAT(Output(), HasSubstr("More ["));
  EXPECT_THAT(Screen().Text(), HasSubstr("\nOnly line\n"));
}

TEST_F(MessageViewer, GivesAMessageWrittenHereTheAddressOfItsHeader) {
  // The text names 1:2/3 in both rounds, and with Local set the address of the header, 2:100/2,
  // takes precedence over it.
  for (const bool local : {false, true}) {
    ComposeMessage(*Base, "Hello", {"Hi", " * Origin: Somewhere else (1:2/3)"});
    Base->Local = local;
    ASSERT_TRUE(Base->Add() && Base->Read(Base->Highest(), DisplayWidth));
    EXPECT_EQ(ShownHeader(*Base, ViewedIn::Area).FromAddress, local ? "2:100/2" : "1:2/3");
  }
}

}  // namespace
