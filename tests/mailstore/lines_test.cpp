/*
 * Checks how message text becomes lines. SplitText fills a list from literal cases with wrapping,
 * TLineSplitter is compared with TakeLine on generated texts, and TLineRefill writes into a list
 * that already holds lines. The splitter hands out unwrapped lines, and breaking them at a width
 * is a separate step of the refill.
 */
#include "mailstore/lines.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_view_literals;

TEST(MessageLines, AreSplitAndWrapped) {
  // A break leaves its space on the line before, and further spaces there are dropped: at width
  // 10, "aaaa bbbb    " gives "aaaa bbbb " alone. A line that needs no break keeps its trailing
  // spaces, as "c  " does. A word longer than the width is cut, and the PATH kludge stays whole
  // even at width 4.
  const struct {
    std::string_view Text;
    int Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {"ab\r\ncd", 79, {"ab", "cd"}},
      {"a\nb\r\r\n\rc  \r\n", 79, {"ab", "", "", "c  "}},
      {"ab\r\0"sv, 79, {"ab"}},
      {"aaaa bbbb cccc  \r", 10, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbb c\r", 10, {"aaaa bbbb ", "c"}},
      {"aaaa bbbb    \rx\r", 10, {"aaaa bbbb ", "x"}},
      {"aaaa bbbbb\r", 10, {"aaaa ", "bbbbb"}},
      {"abcdefgh\r", 4, {"abcd", "efgh"}},
      {" abcdef\r", 4, {" ", "abcd", "ef"}},
      {"\1PATH: 1/1 2 3\r", 4, {"\1PATH: 1/1 2 3"}},
      {"aaaa bbbb cccc \r", Unwrapped, {"aaaa bbbb cccc "}},
  };
  for (const auto &[text, width, expected] : cases) {
    TTextLines lines;
    SplitText(text, lines, width);
    EXPECT_THAT(lines, testing::ElementsAreArray(expected)) << text;
  }
}

// Wherever a CR, LF or NUL falls, and whichever piece of a text is split (told that it holds no NUL where it holds
// none), the lines are those that TakeLine takes one by one.
TEST(MessageLines, AreSplitAsTakeLineTakesThemAtEveryPlace) {
  std::string base(150, 'x');
  // The ends at 63 and 64, and at 127 and 128, lie on both sides of a multiple of 64, and each
  // pair also encloses an empty line.
  for (const size_t line : {10, 63, 64, 100, 127, 128}) base[line] = '\r';
  std::vector<std::string> texts;
  for (size_t place = 0; place < base.size(); place++) {
    for (const char mark : {'\r', '\n', '\0'}) {
      texts.push_back(base);
      texts.back()[place] = mark;
      // The cut copy ends right behind the mark, so the mark is also tried as the last character.
      texts.push_back(texts.back().substr(0, place + 1));
    }
  }
  for (const std::string &text : texts) {
    std::vector<std::string> expected;
    std::string_view rest = text;
    for (std::string line; TakeLine(rest, line);) expected.push_back(line);
    for (const TNuls nuls : {TNuls::Maybe, TNuls::None}) {
      if (nuls == TNuls::None && text.find('\0') != std::string::npos) continue;
      std::vector<std::string> split;
      TLineSplitter splitter(text, nuls);
      for (std::string_view line; splitter.Take(line);) split.emplace_back(line);
      EXPECT_EQ(split, expected) << testing::PrintToString(text);
    }
  }
}

// A list filled again keeps none of the lines that it held before, however many there were.
TEST(MessageLines, AreFilledAgainInTheMemoryOfAList) {
  const struct {
    std::vector<std::string> Before;
    std::string_view Text;
    int Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {{"old 1", "old 2", "old 3"}, "a\rb\r", Unwrapped, {"a", "b"}},
      {{"old"}, "a\rb\rc", Unwrapped, {"a", "b", "c"}},
      {{"old 1", "old 2"}, "", Unwrapped, {}},
      {{}, "aaaa bbbb cccc\rx\r", 10, {"aaaa bbbb ", "cccc", "x"}},
      {{"1", "2", "3", "4", "5"}, "abcdefgh\r\1PATH: 1/1 2 3\r", 4, {"abcd", "efgh", "", "\1PATH: 1/1 2 3"}},
  };
  for (const auto &[before, text, width, expected] : cases) {
    TTextLines lines;
    for (const std::string &line : before) lines.Add(line);
    // Makes the first line current, so that the check below can tell that the refill moved on to
    // the last one.
    lines.First();
    {
      // The refill must end with this block, before the list is compared.
      TLineRefill refill(lines);
      TLineSplitter splitter(text);
      for (std::string_view line; splitter.Take(line);) {
        refill.Line() = line;
        // With the remainder kept, "abcdefgh" at width 4 gives "abcd", "efgh" and an empty line,
        // where SplitText gives only the first two.
        refill.AddWrapped(width, TRemainder::Kept);
      }
    }
    EXPECT_THAT(lines, testing::ElementsAreArray(expected)) << text;
    EXPECT_EQ(lines.Value(), lines.Empty() ? nullptr : &*std::prev(lines.end())) << "the last line is current";
  }
}

}  // namespace
