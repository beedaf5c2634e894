/*
 * Drives a caller's terminal over a scripted line: some tests check the bytes that leave for a
 * template and its values, others feed key presses and check the line, key or answer they are read
 * as. Output waits in a buffer until input is wanted, so the tests fetch it with TakeOutput or
 * TakeText before they compare.
 */
#include <gmock/gmock.h>

#include "plyx/keys.h"
#include "tests/support/test_caller.h"

namespace {

using namespace std::literals;

class CallerTerminal : public testing::Test, public TTestCaller {};

TEST_F(CallerTerminal, SpeaksEachTerminalsOwnCodesAndAnsiToTheMirror) {
  const auto show = [&] {
    Embedded.PrintfAt(5, 10, SET_COLOR "\236a" CLEAR_EOL "\f");
    return TakeOutput();
  };
  // Octal 236 is 0x9E: its top bit gives blink (5), the 1 a blue ground (44) and the E bold yellow
  // (1;33).
  const std::string ansi = "\x1B[5;10f\x1B[0;5;1;33;44ma\x1B[K";
  EXPECT_EQ(show(), ansi + "\x1B[2J\x1B[1;1f");
  User.ScreenClear = 1;
  Embedded.Color = false;
  EXPECT_EQ(show(), "\x1B[5;10fa\x1B[K\f");
  Embedded.Color = true;
  Embedded.Ansi = false;
  // Without ANSI the position, colour and erase codes vanish, and the form feed becomes a line
  // break.
  EXPECT_EQ(show(), "a\r\n");

  TScriptedCom mirror;
  Embedded.LocalCom = &mirror;
  Embedded.Avatar = true;
  EXPECT_EQ(show(), "\x16\x08\x05\x0A\x16\x01\236a\x16\x07\f");
  EXPECT_EQ(mirror.TakeSent(), ansi + '\f');
}

TEST_F(CallerTerminal, NeverTakesAValueForACode) {
  System.WriteScript("mark", "touch marker");
  // A code counts when it stands whole in the template, not when it comes from a value or forms
  // where the two meet, as with a backslash before 017C. Control bytes in a value are dropped, so
  // an escape before [6n leaves just [6n, but a lone line feed gains its carriage return.
  const struct {
    const char *Template, *Value, *Shown;
  } cases[] = {
      {"%s", "\\017\\103./mark C:\\new", "\\017\\103./mark C:\\new"},
      {"%s", "\017C./mark \x1B[6n\x16\x01\x0C", "C./mark [6n"},
      {"\x0F%s", "C./mark", "C./mark"},
      {"\017C%s", "./mark", "./mark"},
      {"\\%s", "017C./mark", "\\017C./mark"},
      {"%s", "a\r\nb\n", "a\r\nb\r\n"},
  };
  for (const auto &c : cases) {
    Embedded.Printf(c.Template, c.Value);
    EXPECT_EQ(TakeOutput(), c.Shown);
  }
  Embedded.OutString("%s", YELLOW "a");
  EXPECT_EQ(TakeOutput(), "a");
  EXPECT_FALSE(System.Exists("marker"));
}

TEST_F(CallerTerminal, TakesARepeatCountFromAValue) {
  // As bytes, 10 is a line feed and the last two are signs of the template's own syntax. As counts
  // they must still give that many characters, 37 for the percent sign.
  for (const int count : {1, 10, int{'%'}, int{'\\'}}) {
    Embedded.Printf(RULE "%cn", count);
    EXPECT_EQ(TakeOutput(), std::string(count, '\xC4') + 'n');
  }
}

TEST_F(CallerTerminal, HoldsOutputBackUntilItWaits) {
  Embedded.Printf("Name? ");
  EXPECT_EQ(Com.Sent, "");
  Com.Expect("Name? ").Say("Bo\r");
  EXPECT_EQ(Embedded.Input(10), "Bo");
}

TEST_F(CallerTerminal, EditsLines) {
  // In the first case the backspace finds nothing to erase, DEL takes the b away, and \x01 and
  // \351 are dropped; c to f then fill the five places, so g and h are ignored.
  const struct {
    std::string_view Keys;
    unsigned Flags;
    std::string_view Line, Echo;
  } cases[] = {
      {"\bab\x7F\x01\351cdefgh\r\n", 0, "acdef", "ab\b \bcdef\n"},
      {"aN yO\r\0"sv, InputCapitalize | InputNoNewline, "An Yo", "aN yO"},
      {"pw\r", InputField | InputPassword, "pw", "     \b\b\b\b\b**\n"},
      {"7", InputHotKey, "7", "7\n"},
      {"7x\r", InputHotKey | 0x80, "7x", "7x\n"},
      {"x", InputHotKey | InputNumber, "x", "x\n"},
      {"\x1B[Aa\x1B[1;5Cb\x1BOD\x1B[3~\x1B\x1B[Bc\r", 0, "abc", "abc\n"},
      {"\x1B[B7", InputHotKey, "7", "7\n"},
      {"a\x1B[2~b\x1B[5~c\x1BOPd\x1B[31me\r", 0, "abcde", "abcde\n"},
      {"\x1B[6~\x1BOSy", InputHotKey, "y", "y\n"},
      {"\0Hp\x1B[3;5~w\r"sv, InputPassword, "pw", "**\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Type(c.Keys).Embedded.Input(5, c.Flags), c.Line);
    EXPECT_EQ(TakeText(), c.Echo);
    // The line feed or null after a return belongs to it and must not stay behind as the next
    // input.
    EXPECT_FALSE(Embedded.KBHit());
  }
  Embedded.HotKeys = false;
  EXPECT_EQ(Type("xy\r").Embedded.Input(5, InputHotKey), "xy");
}

TEST_F(CallerTerminal, DecodesCursorKeysAndDropsOtherSequences) {
  using namespace plyx;
  // Insert (2~) and F5 (15~) give no key, a doubled escape counts as one, and a null introduces a
  // scan code. The first line feed goes with its return, the second is a key of its own, and the
  // final 0 means that nothing is left.
  Type("\x1B[1;5A\x1BOB\033C\x1B[2~\x1B[15~\x1B[3~\x1B[4~\x1B\x1B[H\0\x4B\x1Bq\r\n\n\xE9"sv);
  for (const int key : std::initializer_list<int>{KeyUp, KeyDown, KeyRight, KeyDelete, KeyEnd, KeyHome, KeyLeft, 'q',
                                                  '\r', '\n', 0xE9, 0}) {
    EXPECT_EQ(Embedded.ReadKey(), key);
  }
  Type("\0\0a"sv);
  EXPECT_EQ(Embedded.GetRawKey(), 0);
  EXPECT_EQ(Embedded.Getch(), 'a');
}

TEST_F(CallerTerminal, AsksYesOrNo) {
  EXPECT_EQ(Type("\r").Embedded.GetAnswer(DefaultYes | AllowHelp), AnswerYes);
  EXPECT_EQ(Type("?").Embedded.GetAnswer(DefaultNo | AllowHelp), AnswerHelp);
  // With no default, return is no answer, and the question waits for the n.
  EXPECT_EQ(Type("\rn").Embedded.GetAnswer(0), AnswerNo);
  TakeText();
  EXPECT_EQ(Type("?y").Embedded.GetAnswer(DefaultNo), AnswerYes);
  // A question mark that is not allowed is shown and rubbed out again.
  EXPECT_EQ(TakeText(), " [y,N]? ?\b \by\n");
  EXPECT_EQ(Embedded.GetAnswer(DefaultYes), AnswerAborted);
}

TEST_F(CallerTerminal, AsksForMoreAtTheEndOfAPage) {
  EXPECT_EQ(Embedded.MoreQuestion(21), 22);
  EXPECT_EQ(Embedded.MoreQuestion(MoreNonStop), MoreNonStop);
  EXPECT_EQ(Output(), "");
  Embedded.SetColor(0x1E);
  EXPECT_EQ(Type("qn").Embedded.MoreQuestion(22), MoreStop);
  EXPECT_EQ(Type("=").Embedded.MoreQuestion(22), MoreNonStop);
  EXPECT_EQ(Type("\r").Embedded.MoreQuestion(22), MoreNewPage);
  EXPECT_EQ(Embedded.CurrentColor, 0x1E);
  EXPECT_EQ(Screen().Row(1), "");
  // With no input left the question is not waited for, and the line is merely counted.
  EXPECT_EQ(Embedded.MoreQuestion(22), 23);
}

TEST_F(CallerTerminal, OutlastsAShortLossOfCarrierOnly) {
  Cfg.DcdDropTimeout = 3;
  // The carrier is away until Back. A loss of two seconds fits into the limit of three, one of
  // four does not.
  struct : TScriptedCom {
    TDeadline Back = TimerSet(Seconds(2));
    bool Connected() override { return TimeUp(Back); }
  } line;
  Embedded.Com = &line;
  EXPECT_FALSE(Embedded.AbortSession());
  line.Back = TimerSet(Seconds(4));
  EXPECT_TRUE(Embedded.AbortSession());
  Clock.Advance(Seconds(5));
  EXPECT_TRUE(Embedded.AbortSession()) << "the next caller must not inherit the session";
}

TEST_F(CallerTerminal, EndsInputWhenTheTimeIsUp) {
  Embedded.TimeLimit = 2;
  Com.Say("ab").Pause(Seconds(500)).Say("\r");
  EXPECT_EQ(Embedded.Input(5), "ab");
  EXPECT_EQ(Now() - Embedded.StartTime, 120);
  Clock.Advance(Seconds(100));
  // The limit passed 100 seconds ago; the unsigned result must stop at zero instead of wrapping
  // round.
  EXPECT_EQ(Embedded.TimeRemain(true), 0u);
  Embedded.TimeLimit = 0;
  EXPECT_EQ(Embedded.TimeRemain(), 1440u);
}

}  // namespace
