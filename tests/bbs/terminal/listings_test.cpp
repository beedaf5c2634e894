/*
 * Runs a small list of numbers as a caller would see it and compares the whole screen, or the
 * choice, after a string of keys. The list class fills in the steps that the base class calls:
 * loading the items, drawing titles, lines and the bar, and tagging.
 */
#include "bbs/terminal/listings.h"

#include <gmock/gmock.h>

#include "tests/support/test_caller.h"

namespace {

class TNumberList : public TListingsOf<int> {
 public:
  using TListingsOf::TListingsOf;

  int Length = 40;
  int Start = 1;

 protected:
  void Begin() override {
    for (int number = 1; number <= Length; number++) Items.push_back(number);
    // Start counts from 1, Current from 0.
    Current = Start - 1;
  }
  void PrintTitles() override {
    Embedded->Printf("\fTitle");
    Embedded->PrintfAt(FooterRow(), 1, "Footer");
  }
  void PrintLine() override { Embedded->Printf(" %d\n", Item()); }
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, ">%d", Item()); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, " %d", Item()); }
  void Tag() override {
    // Tagging flips the sign, so a second tag restores the number, as the two spaces before q do
    // with 39.
    Item() *= -1;
    RedrawAll();
  }
};

TEST(PickList, MovesItsBarOverThePages) {
  // Forty numbers make pages of 1-18, 19-36 and 37-40. From 25, one \x19 lands on 18, the end of
  // the page before, and a second on 1.
  const struct {
    const char *Keys;
    int Start, Top, Bottom, Bar;
  } cases[] = {
      {"\x1B[A", 1, 1, 18, 1}, {"\x1B[B\x18\x05", 1, 1, 18, 2}, {"\x18", 18, 19, 36, 19},
      {"\x05", 19, 1, 18, 18}, {"\x16\x16", 5, 37, 40, 37},     {"\x16\x18", 37, 37, 40, 40},
      {"\x19", 25, 1, 18, 18}, {"\x19\x19", 25, 1, 18, 1},      {"  q", 39, 37, 40, 39},
  };
  for (const auto &c : cases) {
    TTestCaller caller;
    // A height of 3 is too small for a page, and the list must still show 18 rows.
    caller.User.ScreenHeight = c.Start == 19 ? 3 : 24;
    TNumberList list(caller.Type(c.Keys).Context());
    list.Start = c.Start;
    EXPECT_FALSE(list.Run());

    std::string expected = "Title\n\n\n";
    for (int n = c.Top; n < c.Top + 18; n++)
      expected += n > c.Bottom ? "\n" : Format(n == c.Bar ? ">%d\n" : " %d\n", n);
    EXPECT_EQ(caller.Screen().Text(), expected + "Footer\n\n\n\n");
  }
}

TEST(PickList, EndsWithAChoiceOrWithout) {
  TTestCaller caller;
  TNumberList empty(caller.Context());
  empty.Length = 0;
  EXPECT_FALSE(empty.Run());
  EXPECT_EQ(caller.Output(), "");

  TNumberList list(caller.Type("\x18 \r\nx").Context());
  EXPECT_TRUE(list.Run());
  EXPECT_EQ(list.Item(), -2);
  EXPECT_FALSE(TNumberList(caller.Context()).Run());
  EXPECT_FALSE(caller.Embedded.AbortFlag);
  EXPECT_EQ(caller.Screen().Row(1), "");
}

}  // namespace
