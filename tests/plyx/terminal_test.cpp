// The kit on real terminals.
#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

using testing::HasSubstr;

namespace {

std::string Demo() { return ShellQuote(ProgramPath("kit_demo")); }

// With the six characters that the callers pass as start, 6 + 73 + 1 makes a line of 80 columns.
std::string Rule(std::string_view start, std::string_view end) {
  std::string line(start);
  for (int i = 0; i < 73; ++i) line += "─";
  return line + std::string(end) + '\n';
}

TEST(RealTerminal, DrawsTheSameFrameAtEverySize) {
  for (const auto &[columns, rows] : {std::pair(80, 25), {120, 40}, {80, 24}}) {
    const TTmux tmux(Demo(), columns, rows);
    ASSERT_TRUE(tmux.Shows(Rule("┌────┬", "┐")));
    ASSERT_TRUE(tmux.Shows(Rule("├────┴", "┤")));
    // "last" ends row 25, right below the frame. A terminal of 24 rows has no room for it but must
    // still show the whole frame.
    ASSERT_TRUE(tmux.Shows(Rule("└─────", "┘") + (rows > 24 ? std::string(76, ' ') + "last" : "")));
    EXPECT_EQ(Contains(tmux.Screen(), "last"), rows > 24);
  }
}

TEST(RealTerminal, UsesTheLineCharacterSetOutsideUtf8) {
  const TTmux tmux("LC_ALL=C " + Demo());
  ASSERT_TRUE(tmux.Shows("last"));
  // \016 is shift-out, which selects the line drawing set; there l is the corner, q the horizontal
  // line and w the tee.
  EXPECT_THAT(tmux.Command("capture-pane -p -e"), HasSubstr("\016lqqqqwqq"));
}

// The rendition of each character of a row that tmux captured with its escape sequences, as "1 5 37 40 A": bold,
// blink, the ANSI foreground and background.
std::vector<std::string> Renditions(std::string_view row) {
  bool bold = false, blink = false;
  int foreground = 39, background = 49;
  std::vector<std::string> cells;
  while (!row.empty() && row.front() != '\n') {
    if (!row.starts_with("\033[")) {
      cells.push_back(Format("%s%s%d %d %c", bold ? "1 " : "", blink ? "5 " : "", foreground, background, row.front()));
      row.remove_prefix(1);
      continue;
    }
    // Expects every sequence in the row to be a rendition, which ends in 'm'. For example
    // "\033[1;37;44m" before an A gives "1 37 44 A".
    const size_t end = row.find('m');
    const std::string_view codes = row.substr(2, end - 2);
    // A sequence without numbers means a reset, the same as 0.
    for (const std::string_view code : SplitWords(codes.empty() ? "0" : codes, ";")) {
      const int number = static_cast<int>(LeadingNumber(code));
      if (number == 0) {
        bold = blink = false;
        foreground = 39;
        background = 49;
      }
      if (number == 1) bold = true;
      if (number == 5) blink = true;
      if (number / 10 == 3) foreground = number;
      if (number / 10 == 4) background = number;
    }
    row.remove_prefix(end + 1);
  }
  return cells;
}

TEST(RealTerminal, ShowsThePcColours) {
  const TTmux tmux(Demo() + " colours");
  ASSERT_TRUE(tmux.Shows("last"));
  // The PC and ANSI colour numbers have the bits for red and blue exchanged. So 0x1F, bright white
  // on blue, becomes bold 37 on 44, and 0x61, blue on brown, becomes 34 on 43. Bit 0x80 is blink.
  const std::vector<std::string> cells = Renditions(tmux.Command("capture-pane -p -e -S 0 -E 0"));
  ASSERT_GE(cells.size(), 7U);
  // 0x07, 0x77, 0x00, 0x1F, 0x8F, 0x4E and 0x61.
  EXPECT_THAT(
      std::vector(cells.begin(), cells.begin() + 7),
      testing::ElementsAre("37 40 A", "37 47 A", "30 40 A", "1 37 44 A", "1 5 37 40 A", "1 33 41 A", "34 43 A"));
}

TEST(RealTerminal, TakesEveryKey) {
  const TTmux tmux(Demo());
  ASSERT_TRUE(tmux.Shows("last"));
  // C-c, C-z and C-s have to arrive as the keys 3, 1A and 13, not as signals or flow control.
  tmux.Press("Enter Up Home End F1 F5 M-x C-c C-z C-s BTab C-Left");
  // Home and End come here in other sequences than above but must give the same codes. Alt-X with
  // the eighth bit set is 0x78 + 0x80 = 0xF8, which is ø.
  tmux.Type("\033[H\033OF░øé");  // what 8-bit meta makes of Alt-X and Alt-I
  tmux.Press("Escape");
  EXPECT_TRUE(tmux.Shows("│D 4800 4700 4F00 3B00 2D00 3 1A 13 F00 7300 4700 4F00 B0 2D00 1700 1B "));
}

TEST(RealTerminal, RepaintsAfterACommandAndAResize) {
  const TTmux tmux(Demo());
  ASSERT_TRUE(tmux.Shows("last"));
  tmux.Type("!");
  ASSERT_TRUE(tmux.Shows("scribble"));
  // These two keys go to the command that "!" started, not to the kit: the list of keys below goes
  // from 21 straight to the D of the later Enter.
  tmux.Press("C-c Enter");
  ASSERT_TRUE(tmux.Shows("│21 "));
  EXPECT_TRUE(tmux.Hides("scribble"));

  tmux.Command("resize-window -x 40 -y 10");
  ASSERT_TRUE(tmux.Hides("last"));
  tmux.Command("resize-window -x 100 -y 30");
  tmux.Press("Enter");
  EXPECT_TRUE(tmux.Shows(Rule("└─────", "┘")));
  EXPECT_TRUE(tmux.Shows("│21 D "));
}

TEST(RealTerminal, RunsAMenuAFormAndAPicker) {
  const TTestSystem system;
  system.Write("a rather long menu name.mnu", "");
  const TTmux tmux(Demo() + " dialogs");
  ASSERT_TRUE(tmux.Shows("Mail"));
  tmux.Press("Down Right Down Enter");
  tmux.Type("p@ss;w0rd!");
  ASSERT_TRUE(tmux.Shows("║ ********** "));
  tmux.Press("Enter End Enter");
  EXPECT_TRUE(tmux.Shows("12 [p@ss;w0rd!] [a rather long menu name.mnu]"));
}

TEST(RealTerminal, IsGivenBackAsFoundAfterAShutdownSignal) {
  const TTestSystem system;
  // exec keeps the process number, so the number that the shell writes is that of the demo.
  const std::string started = system.WriteScript("start", "echo $$ >pid; exec " + Demo());
  // The terminal modes are saved before the demo and compared after it. "same" directly below
  // "before" also shows that the frame is gone, and the final read keeps the screen open for the
  // check.
  const TTmux tmux(Format("echo before; stty -g >modes; %s; stty -g | cmp - modes && echo same; read x", started));
  ASSERT_TRUE(tmux.Shows("last"));
  const auto pid = static_cast<pid_t>(LeadingNumber(system.Read("pid")));
  // A number of 0 would make kill signal the whole process group of the test.
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  EXPECT_TRUE(tmux.Shows("before\nsame"));
}

TEST(RealTerminal, DialogsEndWhenThereIsNoInputOrNoKnownTerminal) {
  // ncurses leaks when it refuses a terminal.
  for (const char *setting : {"TERM=xterm", "TERM=no-such-terminal ASAN_OPTIONS=detect_leaks=0"}) {
    // A dialog that waits forever is killed after 60 seconds, and the status is then not 0.
    EXPECT_EQ(Shell(Format("%s timeout -s KILL 60 %s dialogs", setting, Demo())).Status, 0) << setting;
  }
}

}  // namespace
