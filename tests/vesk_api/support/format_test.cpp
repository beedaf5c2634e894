#include "vesk_api/support/format.h"

#include <gtest/gtest.h>

#include "common/fixed_text.h"

namespace {

TEST(Format, PrintsAsPrintfDoes) {
  EXPECT_EQ(Format("%5d|%-5d|%05d|%+d|%.3u", -42, 42, -42, 7, 5), "  -42|42   |-0042|+7|005");
  EXPECT_EQ(Format("%08lx %X %o %lu %u", 0xBEEFu, 255, 8, uint64_t{1} << 40, -1),
            "0000beef FF 10 1099511627776 4294967295");
  EXPECT_EQ(Format("%-6.3s|%*s|%c|%5.1f|100%%", "abcdef", 4, TFixedText<8>("x"), 'y', 2.26),
            "abc   |   x|y|  2.3|100%");
}

TEST(Format, SurvivesFormatsThatDoNotFitTheirValues) {
  EXPECT_EQ(Format("[%s] [%d] [%s] [%s]%n", 1, "text", "third"), "[] [] [third] []");
  EXPECT_EQ(Format("%s|50%! %", static_cast<const char *>(nullptr)), "|50%! %");
  EXPECT_LT(Format("%999999999999999999999d", 1).size(), 10000u);
}

TEST(Format, LeavesAModemsOwnPercentSignsAlone) {
  EXPECT_EQ(FormatSetting("AT%C0%e1%d0DT%s%s", {"555%s"}), "AT%C0%e1%d0DT555%s%s");
  EXPECT_EQ(FormatSetting("%s/vesk%02u.log", {3}), "%s/vesk03.log");
}

}  // namespace
