/*
 * Drives input forms and formatted input by queued keys or a scripted terminal, then compares the
 * returned values and the screen. A form is opened with winpbeg, filled by winpdef and run by
 * winpread, which ends it. The target string is handed over with winpdef but gets its value from
 * winpread, so it must live until then. Keys have to be queued before winpread, since it does not
 * return until the form is done.
 */
#include "tests/plyx/kit_fixture.h"

#include "vesk_api/support/format.h"

using namespace plyx;

namespace {

class Form : public TKitTest {
 protected:
  Form() { OpenPlain(5, 20); }

  static void Define(std::string &text, std::string_view mask, int conversion = ConvertNone) {
    winpbeg(Blue, Red);
    ASSERT_EQ(winpdef(0, 0, text, mask, conversion, FieldUpdate), Success);
  }

  // Takes its own copy of the text as the target and gives it back as the form left it, padded to
  // the length of the mask.
  static std::string Entered(std::string text, std::string_view mask, int conversion, const Keys &keys) {
    Define(text, mask, conversion);
    Push(keys);
    kbput(KeyEnter);
    EXPECT_EQ(winpread(), Success);
    return text;
  }

  static Keys Typed(std::string_view text) { return {text.begin(), text.end()}; }
};

TEST_F(Form, EditsAFieldInUpdateMode) {
  // The cursor starts behind the text, and a character typed first replaces all of it. A key that
  // moves or deletes ends this, F1 does not. At the last place there is no room to move on, so
  // after End the y overwrites the x.
  const std::pair<Keys, std::string_view> cases[] = {
      {{}, "ab cd ef  "},
      {{'x'}, "x         "},
      {{KeyF1, ctrlkey('A')}, "ab cd ef  "},
      {{KeyF1, 'x'}, "x         "},
      {{KeyLeft, 'x'}, "ab cd exf "},
      {{KeyHome, KeyInsert, 'x'}, "xb cd ef  "},
      {{KeyRubout, 'x'}, "ab cd ex  "},
      {{KeyHome, KeyBackspace, KeyDelete}, "b cd ef   "},
      {{KeyEnd, 'x', 'y'}, "ab cd ef y"},
      {{KeyCtrlLeft, KeyCtrlLeft, ctrlkey('T')}, "ab ef     "},
      {{KeyHome, KeyCtrlRight, ctrlkey('U')}, "ab        "},
      {{KeyCtrlLeft, ScanCtrlBackspace}, "abef      "},
      {{'x', ctrlkey('R')}, "ab cd ef  "},
  };
  for (const auto &[keys, expected] : cases) {
    EXPECT_EQ(Entered("ab cd ef", "??????????", ConvertNone, keys), expected) << testing::PrintToString(keys);
  }
}

TEST_F(Form, MasksFilterAndConvert) {
  // Characters that do not fit their place are skipped and typing goes on at the same place:
  // "1a2gfF" loses a and g. Quoted text is shown but is no part of the value, and a conversion of
  // the whole field wins over that of a single place, as in "L?".
  const std::tuple<std::string_view, int, std::string_view, std::string_view> cases[] = {
      {"'('##')' HH", ConvertNone, "1a2gfF", "12fF"},
      {"<xy>[xy]Y", ConvertNone, "axyzqn", "xzn"},
      {"UL?", ConvertNone, "1aBc", "Abc"},
      {"?????", ConvertMixed, "aB-cD", "Ab-Cd"},
      {"L?", ConvertUpper, "ab", "AB"},
      {"FW", ConvertNone, "*/a|*", "a*"},
      {"PPPP", ConvertNone, "p@$!", "p@$!"},
      {"999.99", ConvertDecimal, "12", " 1200"},
      {"999.99", ConvertDecimal, "0075", "  750"},
      {"999.99", ConvertDecimal, "", "  000"},
  };
  for (const auto &[mask, conversion, typed, expected] : cases) {
    EXPECT_EQ(Entered("", mask, conversion, Typed(typed)), expected) << mask;
  }
  EXPECT_EQ(Entered("", "999.99", ConvertDecimal, {'4', ScanPeriod, '5'}), "  450");
  EXPECT_EQ(ScreenText(0, 0, 6), "  4.50");
}

TEST_F(Form, RefusesBadDefinitions) {
  std::string text;
  EXPECT_EQ(winpdef(0, 0, text, "?", ConvertNone, FieldNew), ErrNoForm);
  winpbeg(Blue, Red);
  // The window has five lines, so row 5 is the first one outside.
  EXPECT_EQ(winpdef(5, 0, text, "?", ConvertNone, FieldNew), ErrCoordinates);
  for (const char *mask : {"(999)", "'open", "<ab", "9.9.9", "'only text'", "!U!?"}) {
    EXPECT_EQ(winpdef(0, 0, text, mask, ConvertNone, FieldNew), ErrFormat) << mask;
  }
  // None of the refused definitions may have left a field behind.
  EXPECT_EQ(winpread(), ErrNoFields);
}

TEST_F(Form, EscLeavesTheTargetAndShowsItAgain) {
  std::string text = "old";
  Define(text, "?????");
  Push({'n', KeyEsc});
  EXPECT_EQ(winpread(), Escaped);
  EXPECT_EQ(text, "old  ");
  EXPECT_EQ(ScreenText(0, 0, 5), "old  ");
  // Leaving by Esc ends the form too, so there is nothing left to read.
  EXPECT_EQ(winpread(), ErrNoForm);
}

TEST_F(Form, NeverShowsAPassword) {
  std::string text = "old";
  Define(text, "PPPPP");
  EXPECT_EQ(ScreenText(0, 0, 5), "     ");
  // The screen is checked between the two inputs, while the field is still being edited: four
  // characters less the one erased show as three stars.
  Terminal.Type("a-bc\b").Then([] { EXPECT_EQ(ScreenText(0, 0, 5), "***  "); }).Type("\r");
  EXPECT_EQ(winpread(), Success);
  EXPECT_EQ(text, "a-b  ");
}

TEST_F(Form, ScrollsAValueLongerThanItsField) {
  std::string text = "abcdefgh";
  wprints(0, 0, Red, "[    ]");
  winpbeg(Blue, Red);
  winpdef(0, 1, text, std::string(10, '?'), ConvertNone, FieldUpdate, {}, 0, 4);
  Terminal.Press({KeyLeft, 'X'}).Then([] {
    // The X goes in before the h at place 7, and the cursor then stands on the h at place 8. Four
    // columns ending there show places 5 to 8, and the brackets around them stay untouched.
    EXPECT_EQ(ScreenText(0, 0, 6), "[fgXh]");
    EXPECT_EQ(Cursor(), std::pair(0, 4));
  });
  Terminal.Press({KeyEnter});
  EXPECT_EQ(winpread(), Success);
  EXPECT_EQ(text, "abcdefgXh ");
  EXPECT_EQ(ScreenText(0, 0, 6), "[abcd]");
}

TEST_F(Form, MovesBetweenFields) {
  // Enter or Tab enters a field so that typing replaces its value, while an arrow goes to a place
  // in it and typing inserts: compare "x  " with "xbb". Moves wrap around at the first field, a
  // full field passes the next character on, and Backspace at the start of a field deletes in the
  // one before.
  const std::pair<Keys, std::string_view> cases[] = {
      {{KeyEnter, 'x'}, "aaa|x  |ccc"},
      {{KeyShiftTab, 'x'}, "aaa|bbb|x  "},
      {{'1', '2', '3', '4'}, "123|4  |ccc"},
      {{KeyRight, 'x'}, "aaa|xbb|ccc"},
      {{KeyHome, KeyRight, KeyDown, 'x'}, "aaa|bbb|cxc"},
      {{KeyCtrlEnd, KeyUp, KeyUp, KeyLeft, 'x'}, "axa|bbb|ccc"},
      {{KeyTab, KeyHome, KeyBackspace}, "aa |bbb|ccc"},
      {{KeyCtrlEnd, KeyCtrlHome, KeyRight, ctrlkey('Y')}, "a  |   |   "},
  };
  for (const auto &[keys, expected] : cases) {
    std::string a = "aaa", b = "bbb", c = "ccc";
    Define(a, "???");
    winpdef(0, 10, b, "???", ConvertNone, FieldUpdate);
    winpdef(2, 0, c, "???", ConvertNone, FieldUpdate);
    Push(keys);
    // Enter would only go to the next field; this key finishes the form from any of them.
    kbput(ScanCtrlEnter);
    EXPECT_EQ(winpread(), Success);
    EXPECT_EQ(Format("%s|%s|%s", a, b, c), expected);
  }
}

TEST_F(Form, AFailedCheckPutsTheCursorOnTheError) {
  std::string text;
  winpbeg(Blue, Red);
  // The check returns the place of the error counted from 1, or 0 if there is none.
  winpdef(0, 0, text, "####", ConvertNone, FieldNew, [](std::string &digits) { return digits[2] == '0' ? 3 : 0; });
  kbput(KeyInsert);
  // The first Enter stops at the blank, where 2 gives "1204". Now the check returns 3 and the
  // cursor goes to the 0, where 3 gives "1234". This needs overwriting, which the Insert key has
  // switched on.
  Push(Typed("1 04\r2\r3\r"));
  EXPECT_EQ(winpread(), Success);
  EXPECT_EQ(text, "1234");
}

// The target comes back padded, so only the check can tell which blanks at the end are the text's.
TEST_F(Form, TheCheckSeesTheTextAsFarAsItGoes) {
  // The cursor starts behind the b, not behind the blanks, yet these still count as text unless
  // the value is replaced or cut off. A character at the last place makes the blanks before it
  // part of the text, and restoring brings back the old length.
  const std::tuple<std::string_view, Keys, std::string_view> cases[] = {
      {"ab  ", {}, "ab  "},
      {"ab  ", {KeyLeft, 'x'}, "axb  "},
      {"ab  ", {KeyLeft, KeyRight, ' ', ' '}, "ab    "},
      {"ab  ", {'x'}, "x"},
      {"ab  ", {KeyLeft, ctrlkey('U')}, "a"},
      {"ab  ", {KeyHome, KeyDelete}, "b  "},
      {"ab  ", {KeyEnd, 'y'}, "ab       y"},
      {"ab  ", {KeyEnd, KeyInsert, 'y', ctrlkey('R')}, "ab  "},
      {"a\n", {KeyHome, KeyInsert, 'b'}, "b\n"},
      {"", {' '}, " "},
  };
  for (const auto &[original, keys, expected] : cases) {
    std::string text(original), checked;
    winpbeg(Blue, Red);
    winpdef(0, 0, text, "??????????", ConvertNone, FieldUpdate, [&](std::string &seen) {
      checked = seen;
      return 0;
    });
    Push(keys);
    kbput(KeyEnter);
    EXPECT_EQ(winpread(), Success);
    EXPECT_EQ(checked, expected) << testing::PrintToString(keys);
    EXPECT_EQ(text.size(), 10);
  }
}

TEST_F(Form, ReadsAFormattedString) {
  // An R refuses Enter until all places are filled, C takes quoted text into the result, and E
  // switches Esc off. The format is read while keys come in, so the unfinished "?!U" fails only
  // after the a is on the screen.
  const std::tuple<std::string_view, std::string_view, ErrorCode, std::string_view, std::string_view> cases[] = {
      {"!R!###", "1\r2 a34\r", Success, "123", "123   "},
      {"#'-'#", "12\r", Success, "12", "1-2   "},
      {"!C!#'-'#", "12\r", Success, "1-2", "1-2   "},
      {"!C!'>'?'-'!U!?", "\bab\b\bcd\r", Success, ">c-D", ">c-D  "},
      {"!M!**!P!?P", "aBcd\r", Success, "Abcd", "Ab    "},
      {"??", "a\033", Escaped, "", "a     "},
      {"???", "\ta\nb\r", Success, "ab", "ab    "},
      {"!E!**!E!", "\033a\r", Success, "a", "a     "},
      {"?!U", "a", ErrFormat, "", "a     "},
      {"!Z!?", "", ErrFormat, "", "      "},
  };
  for (const auto &[format, typed, code, expected, shown] : cases) {
    wclear();
    Push(Typed(typed));
    // Anything but success must empty the result, which a string that was empty before could not
    // show.
    std::string result = "stale";
    EXPECT_EQ(winputsf(result, format), code) << format;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(ScreenText(0, 0, 6), shown);
  }
}

}  // namespace
