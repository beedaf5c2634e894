/*
 * Checks a printf-like formatter that decides by the type of the value, not by the format alone.
 * Format returns text, AppendFormat adds to it, FormatPieces hands it over in parts, and
 * FormatSetting expands only what fits.
 */
#include "vesk_api/support/format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/fixed_text.h"

namespace {

TEST(Format, PrintsAsPrintfDoes) {
  EXPECT_EQ(Format("%5d|%-5d|%05d|%+d|%.3u", -42, 42, -42, 7, 5), "  -42|42   |-0042|+7|005");
  // The l need not match the value's width: %08lx takes 32 bits here and %lu takes 64.
  EXPECT_EQ(Format("%08lx %X %o %lu %u", 0xBEEFu, 255, 8, uint64_t{1} << 40, -1),
            "0000beef FF 10 1099511627776 4294967295");
  EXPECT_EQ(Format("%-6.3s|%*s|%c|%5.1f|100%%", "abcdef", 4, TFixedText<8>("x"), 'y', 2.26),
            "abc   |   x|y|  2.3|100%");
}

TEST(Format, SurvivesFormatsThatDoNotFitTheirValues) {
  // A conversion that does not fit its value prints nothing but still uses it up, so third lands
  // in the third place; the fourth has no value, and %n writes nothing.
  EXPECT_EQ(Format("[%s] [%d] [%s] [%s]%n", 1, "text", "third"), "[] [] [third] []");
  EXPECT_EQ(Format("%s|50%! %", static_cast<const char *>(nullptr)), "|50%! %");
  EXPECT_LT(Format("%999999999999999999999d", 1).size(), 10000u);
}

// Appending lays every conversion out as a fresh result does, behind whatever the text already holds.
TEST(Format, AppendsWhatItWouldReturn) {
  struct TCase {
    std::pair<std::string, std::string> FreshAndAppended;
    std::string Expected;
  };
  const auto both = [](std::string_view format, const auto &...values) {
    std::string appended = "kept:";
    AppendFormat(appended, format, values...);
    return std::pair{Format(format, values...), appended};
  };
  // Width and precision of an integer are cut to 4096: 5000 gives 4095 zeros and the digit. The
  // last text needs its length of 16 because it contains a zero byte.
  const TCase cases[] = {
      {both(":   %-20.20s (Toss=%04d)", "ECHO1", 25), ":   ECHO1                (Toss=0025)"},
      {both("%c %02d %3s %02d:%02d %s", '+', 5, "Mar", 7, 9, "tail"), "+ 05 Mar 07:09 tail"},
      {both("%+06d|%-+6d|% d|%05.3d|%-05d|%5s", 7, 7, 7, 7, 7, ""), "+00007|+7    | 7|  007|7    |     "},
      {both("%08X|%x|%o|%3s", 0xBEEF, -1, 8, "toolong"), "0000BEEF|ffffffff|10|toolong"},
      {both("%8.2f|%-8.1f|%08.2f|%+.1f|%*d|[%5.200f]", -2.256, 2.26, -2.256, 0.0, 3, 7, 1.0),
       "   -2.26|2.3     |-0002.26|+0.0|  7|[     ]"},
      {both("%05000d|%.*d", 7, 99999, 1), std::string(4095, '0') + "7|" + std::string(4095, '0') + "1"},
      {both("%-4c|%4c|%.0s|%.2s|%c.", 'y', 'y', "x", "tail", '\0'), std::string("y   |   y||ta|\0.", 16)},
  };
  for (const TCase &each : cases) {
    EXPECT_EQ(each.FreshAndAppended.first, each.Expected);
    EXPECT_EQ(each.FreshAndAppended.second, "kept:" + each.Expected);
  }
}

// A justified value comes as one piece of its own kind, padding and zeros included.
TEST(Format, HandsOverEachPieceWithItsKind) {
  std::vector<std::pair<FormatPiece, std::string>> pieces;
  FormatPieces("%-4s|%05d%c%%%s", {"ab", -42, 'y', "end"},
               [&](FormatPiece kind, std::string_view piece) { pieces.emplace_back(kind, piece); });
  using enum FormatPiece;
  EXPECT_EQ(pieces,
            (std::vector<std::pair<FormatPiece, std::string>>{
                {Text, "ab  "}, {Template, "|"}, {Number, "-0042"}, {Character, "y"}, {Template, "%"}, {Text, "end"}}));
}

TEST(Format, LeavesAModemsOwnPercentSignsAlone) {
  // %d does not fit a text, so it stays and the text waits for %s. The %s inside 555%s is not
  // expanded again, and the second one finds no value. Likewise 3 skips %s for %02u.
  EXPECT_EQ(FormatSetting("AT%C0%e1%d0DT%s%s", {"555%s"}), "AT%C0%e1%d0DT555%s%s");
  EXPECT_EQ(FormatSetting("%s/vesk%02u.log", {3}), "%s/vesk03.log");
}

}  // namespace
