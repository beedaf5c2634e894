/*
 * Writes text, control codes and lines into windows and compares the resulting cells, character
 * and attribute, with what the screen should hold. Positions in the calls count from inside the
 * border, those read back from the corner of the screen.
 */
#include "tests/plyx/kit_fixture.h"

using namespace plyx;

namespace {

using Output = TKitTest;

TEST_F(Output, PositionedWritesStayInsideTheBorder) {
  EXPECT_EQ(wprints(0, 0, Red, "x"), ErrNoWindow);
  wopen(0, 0, 3, 11, BoxSingle, Red, Red);
  // Ten columns lie inside the border, so from column 5 "abcde" is still written although the call
  // reports an error.
  EXPECT_EQ(wprints(0, 5, Red, "abcdefg"), ErrTooLong);
  EXPECT_EQ(wprints(0, 10, Red, "x"), ErrCoordinates);
  EXPECT_EQ(wprintc(2, 0, Red, 'x'), ErrCoordinates);
  EXPECT_EQ(wcenters(1, Red, "much too long"), ErrTooLong);
  EXPECT_EQ(wcenters(1, Red, "four"), Success);
  EXPECT_EQ(ScreenText(1, 0, 12) + ScreenText(2, 0, 12), "\xB3     abcde\xB3\xB3   four   \xB3");
}

TEST_F(Output, CursorWritesObeyControlsAndCodes) {
  // Filling the last cell scrolls at once: twenty characters leave the second ten in row 0 and row
  // 1 blank. Backspace crosses rows in the eighth case, from row 1, column 2 to row 0, column 8. A
  // code cut off by the end of the text prints nothing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ab\tc\a!", "ab      c!|          "},
      {"one\ntwo\n3", "two       |3         "},
      {"0123456789abcdefghij", "abcdefghij|          "},
      {"abc\rX\n\bY", "Xbc      Y|          "},
      {"\bZ", "         Z|          "},
      {"\033C\4\033R\1\033D*\3", "          |    ***   "},
      {"abcd\nefgh\033C\2\033EL", "abcd      |ef        "},
      {"abcdefghijkl\b\b\b\b\033ES", "abcdefgh  |          "},
      {"abc\033EWd\033E?\033q", "dq        |          "},
      {"a\033D*", "a         |          "},
      {"a\033", "a         |          "},
  };
  OpenPlain(2, 10);
  for (const auto &[text, expected] : cases) {
    wclear();
    wputs(text);
    EXPECT_EQ(ScreenText(0, 0, 10) + '|' + ScreenText(1, 0, 10), expected);
  }
}

TEST_F(Output, CodesChangeTheTextAttribute) {
  OpenPlain(2, 10);
  wprintf("\033A%ca\033Ib\033Lc\033Xd\033B%ce\033F%cf\033+g\033-\033-h\033EL", 0x1F, 0x2F, 0x7C);
  int col = 0;
  for (const int attr : {0x1F, 0x17, 0x97, 0xF1, 0xA1, 0xA4, 0xA5, 0xA3, 0xA3}) EXPECT_EQ(ScreenAttr(0, col++), attr);
  wscroll(1, ScrollDown);
  EXPECT_EQ(readcell(0, 0), (Cell{' ', NormalAttr}));
  EXPECT_EQ(readcell(1, 0), (Cell{'a', 0x1F}));
  EXPECT_EQ(Terminal.Refreshes, 1);
}

TEST_F(Output, LinesJoinTheBorderAndLinesOfTheirOwnType) {
  wopen(0, 0, 5, 7, BoxSingle, Red, Red);
  wvline(0, 1, 4, BoxSingle, Red);
  wvline(0, 3, 4, BoxDouble, Red);
  // Seven cells are one more than the border leaves, so the call reports an error but still draws
  // six, as row 2 shows below.
  EXPECT_EQ(whline(1, 0, 7, BoxSingle, Red), ErrCoordinates);
  wvline(1, 4, 2, BoxSingle, Red);
  whline(3, 0, 1, BoxDouble, Red);
  EXPECT_EQ(ScreenText(0, 0, 8), "\xDA\xC4\xC2\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(ScreenText(2, 0, 8), "\xC3\xC4\xC5\xC4\xC4\xC2\xC4\xB4");
  EXPECT_EQ(ScreenText(4, 0, 8), "\xB3\xCD\xB3 \xBA  \xB3");
  EXPECT_EQ(ScreenText(5, 0, 8), "\xC0\xC4\xC1\xC4\xC4\xC4\xC4\xD9");
}

TEST(KitText, TrimsAndShifts) {
  std::string text = " \ta b \r\n";
  EXPECT_EQ(strltrim(strtrim(text)), "a b");
  strshr(text, 1);
  EXPECT_EQ(text, " a ");
  strshl(text, 5);
  EXPECT_EQ(text, "   ");
  EXPECT_EQ(strtrim(text), "");
}

using Help = TKitTest;

TEST_F(Help, StackHoldsTwentyCategories) {
  EXPECT_EQ(whelpush(), ErrNoHelpRecord);
  HelpRecord record;
  _winfo.helpRecord = &record;
  EXPECT_EQ(whelpop(), ErrHelpStackEmpty);
  for (int category = 1; category <= 20; ++category) EXPECT_EQ(whelpushc(category), Success);
  EXPECT_EQ(whelpush(), ErrHelpStackFull);
  // whelpushc stacks its argument, not the category in force before it, so the first pop gives 20.
  whelpop();
  EXPECT_EQ(_winfo.helpCategory, 20);
}

}  // namespace
