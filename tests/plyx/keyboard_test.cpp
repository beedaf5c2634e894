/*
 * Follows keys from the bytes of a terminal to the dialogs that use them. The decoder joins escape
 * sequences, UTF-8 and eight-bit meta into key codes, and above it getxch adds pushed keys, hot
 * keys and the idle function. What a byte means also depends on shared state, the typing flag in
 * _kbinfo, which the tests set by hand or leave to the form or menu that is running.
 */
#include <unistd.h>

#include "plyx/key_decoder.h"
#include "tests/plyx/kit_fixture.h"
#include "tests/support/fakes.h"

using namespace plyx;

namespace {

class Keyboard : public TKitTest {
 protected:
  // Reads only while a key is ready, so it returns when the bytes are used up and never waits for
  // more.
  Keys KeysOf(std::string_view bytes) {
    Terminal.Type(bytes).Sleep(0, -1);
    Keys keys;
    while (kbmhit()) keys.push_back(getxch());
    return keys;
  }

  // A plain window with a form of one three-character field that takes text.
  void OpenOneField(std::string &text) {
    // The form keeps hold of the text after this returns, so the caller's string has to outlive
    // the reading.
    OpenPlain(5, 20);
    winpbeg(Red, Red);
    winpdef(0, 0, text, "???", ConvertNone, FieldNew);
  }

  static void DefineOneItemDialog() {
    wmenubegc();
    wmenuitem(0, 0, "a", 0, 1);
    wmenuend(1, MenuTypeDialog, 0, 0, Red, Red, Red, Blue);
  }
};

TEST_F(Keyboard, TranslatesWholeSequencesAndDropsUnknownOnes) {
  // Keys without a character have their scan code in the high byte. An unknown sequence vanishes
  // whole, so that its tail is not taken for typed text, but a control character that breaks one
  // off, like the CR in the last case, still counts.
  const std::pair<std::string_view, Keys> cases[] = {
      {"a\r\003\032\x82", {'a', 13, 3, 26, 0x82}},
      {"\033[A\033OB\033[C\033OD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"\033[1~\033[H\033OH\033[7~", {0x4700, 0x4700, 0x4700, 0x4700}},
      {"\033[4~\033[F\033OF\033[8~", {0x4F00, 0x4F00, 0x4F00, 0x4F00}},
      {"\033[2~\033[3~\033[5~\033[6~\033[Z", {0x5200, 0x5300, 0x4900, 0x5100, 0x0F00}},
      {"\033OP\033[11~\033[[A", {0x3B00, 0x3B00, 0x3B00}},
      {"\033[1;5H\033[1;5F\033[1;5D\033[1;5C", {0x7700, 0x7500, 0x7300, 0x7400}},
      {"\033a\033m\033x\033z", {0x1E00, 0x3200, 0x2D00, 0x2C00}},
      {"\033[15~\033OQ\033[[B\033[1;2Ak", {'k'}},
      {"\033", {27}},
      {"\033[", {27}},
      {"\033Xy", {27, 'y'}},
      {"\033\033[A", {27, 0x4800}},
      {"\033[1\r", {13}},
  };
  for (const auto &[bytes, keys] : cases) EXPECT_EQ(KeysOf(bytes), keys) << testing::PrintToString(bytes);
}

// Sends the first bytes at once and the rest only to a reader that is willing to wait.
class TSlowTerminal : public TFakeTerminal {
 public:
  TSlowTerminal(std::string first, std::string rest) : First(std::move(first)), Rest(std::move(rest)) {}

  std::optional<uint8_t> Peek(TDeadline deadline) override {
    // A look without waiting finds nothing here. The swap leaves Rest empty, so after the second
    // part a wait finds nothing either and the decoding comes to an end.
    if (First.empty() && TimeLeft(deadline) > 0) std::swap(First, Rest);
    return First.empty() ? std::nullopt : std::optional<uint8_t>(First.front());
  }
  void Skip() override { First.erase(0, 1); }

 private:
  std::string First, Rest;
};

TEST(KeyDecoder, WaitsBrieflyForTheRestOfAKey) {
  const TFakeClock clock;
  // A lone escape byte turns into Esc only after the wait was in vain. Outside of typing, é is
  // code 0xE9, which is i with the eighth bit set, and so becomes Alt-I.
  const std::pair<std::pair<std::string_view, std::string_view>, std::vector<int>> cases[] = {
      {{"\033", "[A"}, {KeyUp}},         {{"\033[", "1;5D"}, {KeyCtrlLeft}}, {{"\033", "x"}, {altkey('x')}},
      {{"\xC3", "\xA9"}, {altkey('i')}}, {{"\xC3", "\xA7"}, {altkey('g')}},  {{"\xE2\x96", "\x91"}, {0xB0}},
      {{"\033", ""}, {KeyEsc}},
  };
  for (const auto &[bytes, keys] : cases) {
    TSlowTerminal terminal{std::string(bytes.first), std::string(bytes.second)};
    terminal.Utf8 = true;
    std::vector<int> decoded;
    while (const std::optional<int> key = decodekey(terminal)) decoded.push_back(*key);
    EXPECT_EQ(decoded, keys) << testing::PrintToString(bytes.first);
  }
}

TEST_F(Keyboard, TurnsUtf8IntoCodePage437) {
  Terminal.Utf8 = true;
  const TTypingScope typing;
  // The euro sign is not in the code page and is dropped. The byte 0xE9 begins no valid character
  // before the !, so it is passed on as it is and the ! is not lost.
  EXPECT_EQ(KeysOf("é€░\xE9!"), (Keys{0x82, 0xB0, 0xE9, '!'}));
}

// Alt with a letter, as a terminal sends it whose meta key sets the eighth bit. Where the same bytes are also a letter
// with an accent, it is that letter while text is typed.
TEST_F(Keyboard, TakesEightBitMetaForAltUnlessTextIsTypedAndHasTheLetter) {
  struct TCase {
    bool Utf8, Typing;
    std::string_view Bytes;
    Keys Expected;
  };
  const int altX = altkey('x');
  // Only lower-case letters count: 0xD8 would be a capital X, and 0xE0 and 0xFB lie just before a
  // and just after z. In UTF-8 the ø is Alt-X even while text is typed, because code page 437 has
  // no such letter.
  const TCase cases[] = {
      {false, false, "\xF8\xE1\xFA\xD8\xE0\xFB", {altX, altkey('a'), altkey('z'), 0xD8, 0xE0, 0xFB}},
      {false, true, "\xF8\xE9", {0xF8, 0xE9}},
      {true, false, "øéáúØ", {altX, altkey('i'), altkey('a'), altkey('z')}},
      {true, true, "øéáú", {altX, 0x82, 0xA0, 0xA3}},
      {true, false, "\xF8!\xE9!", {altX, '!', altkey('i'), '!'}},
  };
  for (const auto &[utf8, typing, bytes, expected] : cases) {
    Terminal.Utf8 = utf8;
    _kbinfo.typing = typing;
    EXPECT_EQ(KeysOf(bytes), expected) << testing::PrintToString(bytes) << (typing ? " typed" : "");
  }
  // The flag is shared by the whole program and would otherwise stay set after this test.
  _kbinfo.typing = false;
}

TEST_F(Keyboard, FormsTakeTextAndMenusCommandsInTheSameTerminal) {
  Terminal.Utf8 = true;
  std::string text;
  OpenOneField(text);
  Terminal.Type("øé\r");
  EXPECT_EQ(winpread(), Success);
  // The ø came in as Alt-X and left no trace in the field.
  EXPECT_EQ(text, "\x82  ");

  DefineOneItemDialog();
  bool left = false;
  // The last member is the key that the dialog gets in place of Alt-X; here it cancels the menu.
  _kbinfo.hotKeys = {{altkey('x'), [&] { left = true; }, KeyEsc}};
  Terminal.Type("ø");
  EXPECT_EQ(wmenuget(), MenuCancelled);
  EXPECT_TRUE(left);
}

TEST_F(Keyboard, GivesPushedKeysFirstAndNeverTranslatesThem) {
  Push({KeyEsc, 'b'});
  // The pushed Esc and the typed bytes would together make the sequence for the up key, but they
  // must not be joined.
  EXPECT_EQ(KeysOf("[A"), (Keys{KeyEsc, 'b', '[', 'A'}));
}

TEST_F(Keyboard, FiresHotKeysOnlyForKeysThatItWaitedFor) {
  int fired = 0;
  const auto fire = [&] {
    ++fired;
    gotoxy_(9, 9);
  };
  // The first hot key hands on nothing, so getxch goes on waiting; the second hands on r.
  _kbinfo.hotKeys = {{'a', fire}, {'b', fire, 'r'}};
  Terminal.Type("ab");
  EXPECT_EQ(getxch(), 'r');
  EXPECT_FALSE(_kbinfo.fromQueue);
  // The hot key's function moved the cursor, and it has to be back where it was.
  EXPECT_EQ(Cursor(), std::pair(0, 0));
  // These keys are already there when they are fetched, so they come through as plain letters and
  // the count stays at two.
  EXPECT_EQ(KeysOf("ab"), (Keys{'a', 'b'}));
  EXPECT_EQ(fired, 2);
}

TEST_F(Keyboard, RunsTheIdleFunctionWhileItWaits) {
  // The key comes from the second call, so the wait has to call the function again and notice a
  // key pushed from inside it.
  _kbinfo.idle = [calls = 0]() mutable {
    if (++calls == 2) kbput('i');
  };
  Terminal.Then([] {}).Type("x");
  EXPECT_EQ(getxch(), 'i');
}

TEST_F(Keyboard, TimedWaitEndsOnAKeyOrTheDescriptorAndStillSleepsWithoutATerminal) {
  TFakeClock clock;
  Terminal.Type("k");
  // The wait only reports the key and leaves it for getxch.
  EXPECT_TRUE(kbwait(TimerSet(100)));
  EXPECT_EQ(getxch(), 'k');

  closevideo();
  const TDeadline first = TimerSet(100);
  EXPECT_FALSE(kbwait(first));
  EXPECT_TRUE(TimeUp(first));

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With its writing end closed the pipe is readable at once, which ends the wait early; the
  // result is still false, because no key came.
  close(ends[1]);
  const TDeadline second = TimerSet(100);
  EXPECT_FALSE(kbwait(second, ends[0]));
  EXPECT_FALSE(TimeUp(second));
  close(ends[0]);
}

TEST_F(Keyboard, ALostTerminalEndsEveryDialogEvenWithEscDisabled) {
  _winfo.escEnabled = false;
  std::string text;
  OpenOneField(text);
  // Nothing was typed, so the terminal is at its end. Each dialog has to give up then, or it would
  // wait for keys that can no longer come.
  EXPECT_EQ(winpread(), Escaped);
  EXPECT_EQ(winputsf(text, "???"), Escaped);
  EXPECT_EQ(wpickstr(0, 0, 5, 20, BoxSingle, Red, Red, Blue, std::vector<std::string>{"a"}, 0), PickCancelled);
  DefineOneItemDialog();
  EXPECT_EQ(wmenuget(), MenuCancelled);
}

}  // namespace
