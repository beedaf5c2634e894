/*
 * Opens, raises, shadows and titles windows and compares the screen cell by cell. The main test
 * draws the same scene in two ways, by opening windows in their final order and by activating them
 * into it, and closing them has to bring the background back.
 */
#include <random>

#include "tests/plyx/kit_fixture.h"

using namespace plyx;

namespace {

using Window = TKitTest;

TEST_F(Window, RefusesBadOutlines) {
  const std::array<int, 6> cases[] = {
      {0, 0, 5, 5, 6, ErrBoxType},
      {3, 3, 3, 9, BoxSingle, ErrCoordinates},
      {2, 0, 31, 9, BoxSingle, ErrCoordinates},
      {0, 70, 5, 80, BoxNone, ErrCoordinates},
      {-1, 0, 5, 5, BoxNone, ErrCoordinates},
  };
  for (const auto &[top, left, bottom, right, type, code] : cases) {
    EXPECT_EQ(wopen(top, left, bottom, right, type, Red, Red), 0);
    EXPECT_EQ(_winfo.errorCode, code);
  }
  EXPECT_EQ(wclose(), ErrNoWindow);
  // The same single row was refused above with a border, which needs rows of its own. The refused
  // calls used up no handle, so this is 1.
  EXPECT_EQ(wopen(3, 3, 3, 9, BoxNone, Red, Red), 1);
  EXPECT_EQ(wactiv(2), ErrNotFound);
}

TEST_F(Window, ActivatingLooksAsIfTheWindowsHadBeenOpenedInThatOrder) {
  const auto open = [](int n) {
    const int handle =
        wopen(2 + 2 * n, 5 + 3 * n, 12 + 3 * n, 30 + n, n, n + 1, attrib(White, n) | (n == 2) * BlinkBit);
    wdupc('a' + n, 150);
    if (n != 1) wshadow(ShadowAttr + n);
    return handle;
  };
  fill_(0, 0, 24, 79, '.', Green);
  const auto background = Snapshot();
  std::vector<int> order{0, 1, 2, 3};
  std::vector<int> raised;
  std::mt19937 random(1);
  for (int round = 0; round < 20; ++round) {
    raised.push_back(static_cast<int>(random() % 4));
    // Raising a window moves it to the end of the order. From 0 1 2 3, raising 1 and then 0 gives
    // 2 3 1 0, and opening the windows in that order must look the same. raised grows by one each
    // round, so later rounds replay longer histories.
    std::erase(order, raised.back());
    order.push_back(raised.back());
    for (const int n : order) open(n);
    const auto expected = Snapshot();
    wcloseall();

    const int handles[] = {open(0), open(1), open(2), open(3)};
    for (const int n : raised) wactiv(handles[n]);
    ASSERT_EQ(Snapshot(), expected) << round;
    wcloseall();
    ASSERT_EQ(Snapshot(), background) << round;
  }
}

TEST_F(Window, ShadowKeepsCharactersAndBlinkAndStopsAtTheScreenEdge) {
  fill_(0, 0, 24, 79, '.', Green | BlinkBit);
  wopen(20, 70, 23, 78, BoxSingle, Red, Red);
  wshadow(ShadowAttr);
  // 0x82 turns into 0x88: the shadow replaces the colour but keeps the blink bit. It starts one
  // row below the top of the window and two columns right of its left edge, so 20, 79 and 24, 71
  // stay as they were.
  EXPECT_EQ(readcell(21, 79), (Cell{'.', 0x88}));
  EXPECT_EQ(readcell(24, 72), (Cell{'.', 0x88}));
  for (const auto &[row, col] : {std::pair(20, 79), {24, 71}, {22, 0}}) EXPECT_EQ(ScreenAttr(row, col), 0x82);
}

TEST_F(Window, PlacesAndReplacesTitles) {
  wopen(0, 0, 2, 11, BoxSingle, Red, Red);
  // Ten cells lie between the corners. A short title keeps one border cell beside it, eight
  // characters start right at the corner, and thirteen are cut to ten. Each title wipes the one
  // before, and nullopt leaves the plain border.
  const std::tuple<std::optional<std::string_view>, int, std::string_view> cases[] = {
      {"abc", TitleLeft, "-abc------"},        {"abc", TitleCenter, "----abc---"},
      {"abc", TitleRight, "------abc-"},       {"abcdefgh", TitleLeft, "abcdefgh--"},
      {"abcdefgh", TitleRight, "--abcdefgh"},  {"abcdefghijklm", TitleCenter, "abcdefghij"},
      {std::nullopt, TitleLeft, "----------"},
  };
  for (const auto &[title, position, expected] : cases) {
    wtitle(title, position, Blue);
    std::string shown = ScreenText(0, 1, 11);
    std::ranges::replace(shown, '\xC4', '-');
    EXPECT_EQ(shown, std::string(expected) + '\xBF');
  }
}

}  // namespace
