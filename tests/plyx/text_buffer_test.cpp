/*
 * Types into a text buffer and compares the rows it draws, its cursor and the lines it gives back.
 * Just the changed rows are drawn, so the fixture keeps a copy of the window and updates it before
 * each comparison.
 */
#include "plyx/text_buffer.h"

#include <gmock/gmock.h>

#include "plyx/keys.h"

namespace {

using namespace plyx;
using testing::ElementsAre;

// A window of ten columns and three rows.
struct TextBuffer : testing::Test {
  TTextBuffer Buffer{{}, 10, 3};
  // Makes three empty strings, one for each row, since 3 does not convert to a string.
  std::vector<std::string> Window{3};

  void Type(std::string_view text) {
    for (const char key : text) Buffer.Edit(key);
  }
  std::vector<int> Draw() {
    std::vector<int> rows;
    Buffer.DrawChanges([&](int row, std::string_view text) {
      Window.at(row - 1) = text;
      rows.push_back(row);
    });
    return rows;
  }
  std::string Shown() {
    Draw();
    return Window[0] + '|' + Window[1] + '|' + Window[2] + " @" + std::to_string(Buffer.CursorRow()) + ',' +
           std::to_string(Buffer.CursorColumn());
  }
};

TEST_F(TextBuffer, EditsWrapsAndScrolls) {
  const int removeRow = ctrlkey('Y');
  // A word that fits in a row moves down whole; one longer than ten columns is split where the row
  // ends. End on "one two " stops at column 8, on the blank, because the position after it begins
  // the next row. Removing a row keeps the column: from row 1, column 6 the cursor ends on "three"
  // at column 6.
  const struct {
    const char *Typed;
    std::vector<int> Keys;
    const char *Shown;
  } cases[] = {
      {"", {KeyBackspace, KeyDelete, KeyLeft, KeyRight, KeyUp, KeyDown, KeyF1, KeyTab}, "|| @1,1"},
      {"one two three", {}, "one two |three| @2,6"},
      {"a bcdefghijkl", {}, "a bcdefghi|jkl| @2,4"},
      {"one two three", {KeyHome, KeyUp, KeyEnd}, "one two |three| @1,8"},
      {"one two three", {KeyUp, removeRow}, "three|| @1,6"},
      {"only", {removeRow}, "|| @1,1"},
      {"ab\rlonger", {KeyUp, KeyDelete}, "ablonger|| @1,3"},
      {"ab\rcd", {KeyHome, KeyBackspace}, "abcd|| @1,3"},
      {"1\r2\r3\r4", {KeyDown}, "2|3|4 @3,2"},
      {"1\r2\r3\r4", {KeyUp, KeyUp, KeyUp, KeyUp}, "1|2|3 @1,2"},
      {"1\r2\r3\r4", {KeyUp, KeyUp, KeyHome, KeyLeft}, "1|2|3 @1,2"},
  };
  for (const auto &c : cases) {
    Buffer = {{}, 10, 3};
    Type(c.Typed);
    for (const int key : c.Keys) Buffer.Edit(key);
    EXPECT_EQ(Shown(), c.Shown);
  }
}

TEST_F(TextBuffer, DrawsOnlyTheRowsThatChanged) {
  Type("a\rb");
  EXPECT_THAT(Draw(), ElementsAre(1, 2, 3));
  Type("c");
  EXPECT_THAT(Draw(), ElementsAre(2));
  Buffer.ForgetDrawn();
  EXPECT_THAT(Draw(), ElementsAre(1, 2, 3));
}

TEST_F(TextBuffer, GivesBackParagraphsOfAnyLengthUnwrapped) {
  EXPECT_THAT(Buffer.Lines(), ElementsAre("", ""));
  const std::string paragraph(50000, 'x');
  Buffer = {{"Hello!\n", paragraph}, 10, 3};
  Type("Oh ");
  // The lines split the text at its line feeds. "Hello!\n" brings one of its own besides the one
  // that ends every line, hence the empty line after it, and the last feed leaves the empty string
  // at the end.
  EXPECT_THAT(Buffer.Lines(), ElementsAre("Oh Hello!", "", paragraph, ""));
}

// Counting the line feed that ends every line: "abcde\n" fills six bytes.
TEST_F(TextBuffer, TakesNoTypingOnceFullButStillEdits) {
  Buffer = {{"ab"}, 10, 3, 6};
  Buffer.Edit(KeyEnd);
  Type("cde\rz");
  EXPECT_THAT(Buffer.Lines(), ElementsAre("abcde", ""));
  Buffer.Edit(KeyBackspace);
  Buffer.Edit(KeyBackspace);
  // "abc\n" takes four bytes, so x and the new line fill all six and y is refused.
  Type("x\ry");
  EXPECT_THAT(Buffer.Lines(), ElementsAre("abcx", "", ""));
}

}  // namespace
