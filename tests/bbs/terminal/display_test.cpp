/*
 * Writes display files, shows them to a simulated caller and compares the text or raw bytes that
 * arrive. Control codes are written in caret notation and converted by Put, while Show stores a
 * file, displays it and takes the output. Output left untaken would mix with that of the next
 * step. The caller's remaining time, flags and typed keys are part of the input for many codes.
 */
#include <gmock/gmock.h>

#include "bbs/terminal/mecca.h"
#include "tests/support/test_caller.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/stats.h"

namespace {

using namespace std::literals;
using testing::HasSubstr;
using testing::Not;

class DisplayText : public testing::Test, public TTestCaller {
 public:
  void Put(const std::string &name, std::string_view text) { System.Write("misc/" + name, FromCaretNotation(text)); }

  std::string Show(std::string_view text, const std::string &name = "test.bbs") {
    Put(name, text);
    EXPECT_TRUE(Embedded.DisplayFile(name));
    return TakeText();
  }
};

TEST_F(DisplayText, IsSoughtByDirectoryAndThenByExtension) {
  System.MakeDirectory("news");
  Embedded.LanguageTextFiles = System.Path("german");
  EXPECT_FALSE(Embedded.DisplayFile("news"));
  System.Write("misc/news.avt", "not for ANSI callers");
  // Files are added from weakest to strongest and none is removed, so each new one must win over
  // all the earlier ones. The text of a file is its own path, which tells which one was shown.
  for (const char *better : {"misc/news.mec", "misc/news.ans", "misc/news.bbs", "german/news.mec", "news.ans"}) {
    System.Write(better, better);
    EXPECT_TRUE(Embedded.DisplayFile("NEWS"));
    EXPECT_EQ(TakeText(), better);
  }
}

TEST_F(DisplayText, RunsItsCodes) {
  Clock.SetLocalTime(1997, 12, 31, 9, 5, 0);
  // 125 seconds make 2 whole minutes online. With an hour allowed from 9:02:55, 57 full minutes
  // remain and the time runs out at 10:02:55.
  Embedded.StartTime = Now() - 125;
  Embedded.Task = 2;
  Cfg.SystemName = "The Attic";
  User.UploadBytes = 4096;
  // 1025 bytes are rounded up to 2 KB, which leaves 98 of the 100 KB for the day.
  User.DownloadBytes = User.TodayDownloadBytes = 1025;
  TLimits limits;
  limits.Key = User.LimitClass = "new";
  limits.DayDownloadKB = 100;
  ASSERT_TRUE(limits.Add());
  ASSERT_TRUE(TStatistics().CountCall(2));
  TMsgData area;
  area.Key = "CHAT";
  area.LastRead = 5;
  Embedded.MsgData = &area;

  // Unfinished or unknown escapes are shown as they stand. Repeats give a character three times
  // and "ab" twice. The jump to offset 8 lands on d, because the code and its line end take bytes
  // 0 to 4 and a is byte 5. A code cut off by the end of the file shows nothing.
  const std::pair<const char *, const char *> cases[] = {
      {R"(\x41\101\q\\n\x4g\10)", R"(AA\q\n\x4g\10)"},
      {"^F^B/^FW/^F^C/^R^C", "Ann Miller/Ann/Springfield/The Attic"},
      {"^F^D,^KI,^F^L,^F^O,^F^P", "31 Dec 1997, 9:05:00,2,57,10:02:55"},
      {"^F^R ^FO ^F^X ^F^Y ^F9 ^KT ^F[ ^KA", "0 0 2 0:1 0:0 100 98 1"},
      {"^FX^F8^F?", "YESNO ANSI  "},
      {"^W^MA<^W^FA^W^MH^V^C^F~^B^I>", "CHAT<>"},
      {"^Y=^C^V^Y^Bab^B.", "===abab."},
      {"^Wb2 two^M^J^Wb1 one^M^J^PLnote^M^Jall", "two\nall"},
      {"^OEansi^Oe^OGrip^O^OI.", "ansi."},
      {"^OV8^M^Jabcdef^OQnot", "def"},
      {"cut^V^H", "cut"},
  };
  for (const auto &[text, shown] : cases) EXPECT_EQ(Show(text), shown);
  Embedded.Ansi = false;
  EXPECT_EQ(Show("^OEansi^Oe."), ".");
}

TEST_F(DisplayText, TranslatesKeywordsInMeccaFilesOnly) {
  Put("inner.bbs", "[user]");
  Put("quotes.bbs", "Q^M^J");
  EXPECT_EQ(Show("[locate 5 10][Yellow on blue]a[white blink]b[black on blue]c", "a.mec"), "abc");
  Embedded.DisplayFile("a");
  const TCallerScreen screen = Screen();
  EXPECT_EQ(screen.Row(5), "         abc");
  // Rows and columns count from 0 here but from 1 in the file. Blinking white brings a black
  // background with it and does not keep the blue.
  EXPECT_THAT(std::span(screen.Attributes[4]).subspan(9, 3), testing::ElementsAre(0x1E, 0x8F, 0x10));
  TakeText();
  // A doubled bracket prints one, an unknown keyword disappears, and the linked .bbs file keeps
  // its "[user]" as text.
  EXPECT_EQ(Show("[[[nonsense]^WLinner [first][quote][city][repeat]-[3]", "b.mec"), "[[user]AnnQ\nSpringfield---");
}

TEST_F(DisplayText, LinksChainsAndSwitches) {
  Put("b.bbs", "b");
  Put("exit.bbs", "x^WEnot");
  // This code holds the file back until the current one has ended, so a comes before b. The link
  // in the next case inserts its file on the spot, and the switch does not return, even when its
  // target is missing.
  EXPECT_EQ(Show("^OFb a"), "ab");
  EXPECT_EQ(Show("a^WLb c^WLb.cmd d^OSb not"), "abcdb");
  EXPECT_EQ(Show("a^OSmissing not"), "a");
  EXPECT_EQ(Show("a^WLexit not"), "ax");
  // A file that links to itself stops at ten levels. The chained ring below does not nest, so it
  // goes on for as long as there are keys.
  EXPECT_EQ(Show("a^WLtest "), std::string(10, 'a'));
  Type("xxx");
  EXPECT_EQ(Show("a^A^OFtest"), "ax\nax\nax\na") << "a ring lasts until the caller hangs up";
}

TEST_F(DisplayText, TakesQuotesInTurn) {
  Put("quotes.bbs", "one^M^Jtwo^M^J^M^Jthree");
  EXPECT_EQ(Show("^F^A."), "one\ntwo\n.");
  // The offset of the next quote: 5 + 5 bytes for the two lines and 2 for the blank one. After the
  // last quote the reading starts again at the top.
  EXPECT_EQ(System.Read("quotes.dat"), Le32(12));
  EXPECT_EQ(Show("^F^A^F^A"), "three\none\ntwo\n");
}

TEST_F(DisplayText, KeepsAQuestionnairesAnswersAcrossLinksAndDoors) {
  Put("aside.bbs", "^ORZ ");
  Put("return.bbs", "back");
  Type("qyz\rblue\r");
  // The refused q is rubbed out again. Q1 is stored as Y although z was answered later in the
  // linked file, so the outer answer has to survive both the link and the door.
  EXPECT_EQ(Show("^OOanswers.txt ^OP^ORyn| ^WLaside ^OCtrue ^OMQ1 ^OUNno^M^J^OUyyes^F^U^ONColour ^WWend"),
            "q\b \by\nz\nbackyes\nblue\n");
  EXPECT_EQ(System.Read("answers.txt"), "* Ann Miller\tSpringfield\t\t\n  Q1: Y\n  Colour: blue\n  end\n");
  EXPECT_EQ(Log.Messages.back(), ":Answer file closed");

  // With no keys left the caller is gone in mid-question, and no partial answers may be written.
  for (const char *question : {"^ORYN ^OMQ", "^ONQ"}) {
    Type("").Embedded.DisplayString(FromCaretNotation("^OOlost.txt "s + question));
    EXPECT_TRUE(Embedded.AbortFlag);
    EXPECT_EQ(System.Read("lost.txt"), "");
  }
}

TEST_F(DisplayText, StopsAtMoreWithoutSilencingWhatFollows) {
  // Twenty-two line ends fill the screen, so the question whether to go on comes before "rest". A
  // refusal must hold for that page alone, and "next" still has to appear.
  const std::string page = std::string(22, '\n') + "rest";
  Type("nn");
  EXPECT_THAT(Show(page), Not(HasSubstr("rest")));
  Embedded.DisplayString(page);
  Embedded.Printf("next");
  EXPECT_THAT(TakeText(), testing::AllOf(Not(HasSubstr("rest")), testing::EndsWith("next")));
  // The leading code turns the question off, so the page runs through without a key.
  EXPECT_THAT(Show("^E" + page), testing::EndsWith("\n\nrest"));
}

TEST_F(DisplayText, SwitchesAPromptsColours) {
  // A caret switches between the two colours and a doubled one prints itself. The tilde gives the
  // minutes left, and the percent sign is plain text.
  Embedded.DisplayPrompt("[^A^] ^^ ~%", 0x03, 0x0E);
  EXPECT_EQ(Output(), "\x1B[0;36;40m[\x1B[0;1;33;40mA\x1B[0;36;40m] ^ 60%");
}

TEST_F(DisplayText, HonoursOnlyScreenCodesInAnUpload) {
  System.WriteScript("mark", "touch marker");
  Put("secret.bbs", "hidden");
  // Colour and repeat codes still work. The others lose their control character and show the rest
  // as text, so nothing is run, linked or written, and the question at a full screen stays on.
  System.Write("Up.mec", FromCaretNotation("^E^V^A^N^Y=^B^OC./mark ^OOmarker ^WLsecret ^OSsecret ^F^B[user]\\017\n"));
  EXPECT_FALSE(Embedded.DisplayUntrustedFile("Up"));
  EXPECT_TRUE(Embedded.DisplayUntrustedFile("Up.mec"));
  EXPECT_EQ(Output(), "\x1B[0;1;33;40m==C./mark Omarker Lsecret Ssecret [user]\\017\r\n");
  EXPECT_FALSE(System.Exists("marker"));
  EXPECT_TRUE(Embedded.More);
}

TEST_F(DisplayText, SendsALongFileInBlocksWithCodesIntactAcrossThem) {
  std::string text;
  std::string shown;
  for (int i = 0; i < 10000; i++) {
    // Each unit is 8 bytes long. The dot put in front shifts them all by one, so a block whose
    // size is a multiple of 8 ends inside a unit and cuts it in two.
    text += "\\x41^Y-^B.";
    shown += "A--.";
  }
  size_t writes = 0;
  Com.OnSent = [&](std::string_view) { ++writes; };
  EXPECT_TRUE(Show("." + text) == "." + shown);
  // Allows one write for each full transmit queue and one for the remainder, so sending piece by
  // piece would fail.
  EXPECT_LE(writes, shown.size() / TCom::TxQueueSize + 1);
}

}  // namespace
