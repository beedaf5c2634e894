/*
 * Changes cells and checks which runs of them, as row, column and length, reach the fake terminal.
 * Drawing alone sends nothing; videoupdate compares the cells with what the terminal already
 * shows, unless the terminal is damaged.
 */
#include "tests/plyx/kit_fixture.h"

using namespace plyx;

namespace {

using Video = TKitTest;
using Runs = std::vector<TFakeTerminal::Run>;

TEST_F(Video, SendsOnlyChangedCellsAndMovesAtEveryRowStart) {
  prints(3, 78, Red, "wrap");
  prints(7, 0, NormalAttr, "a b");
  printc(9, 9, NormalAttr, 'x');
  printc(9, 9, NormalAttr, ' ');
  videoupdate();
  // The unchanged blank in "a b" splits it into two runs. The 'x' at 9, 9 was overwritten with a
  // blank before the update, so it sends nothing.
  EXPECT_EQ(Terminal.Runs, (Runs{{3, 78, 2}, {4, 0, 2}, {7, 0, 1}, {7, 2, 1}}));
  EXPECT_EQ(ScreenText(4, 0, 3), "ap ");
}

TEST_F(Video, LeavesTheTerminalAloneUntilSomethingChangesOrItIsDamaged) {
  videoupdate();
  EXPECT_EQ(Terminal.Refreshes, 0);
  {
    const TUpdateHold hold;
    gotoxy_(5, 6);
    videoupdate();
    EXPECT_EQ(Terminal.Refreshes, 0);
  }
  videoupdate();
  videoupdate();
  EXPECT_EQ(Terminal.Refreshes, 1);

  Terminal.Damaged = true;
  videoupdate();
  EXPECT_EQ(Terminal.Runs.size(), ScreenRows);
}

TEST_F(Video, ClipsToTheScreen) {
  const auto blank = Snapshot();
  printc(0, 80, Red, 'x');
  printc(-1, 0, Red, 'x');
  fill_(25, 0, 1000, 1000, 'x', Red);
  box_(-1, -1, 25, 80, BoxDouble, Red);
  EXPECT_EQ(Snapshot(), blank);

  prints(24, 78, Red, std::string(5000, 'y'));
  prints(1, -2, Red, "abc");
  // Text clipped on the left does not wrap: of "abc" at column -2 just the 'c' is seen.
  EXPECT_EQ(ScreenText(24, 77, 3), " yy");
  EXPECT_EQ(ScreenText(0, 78, 2) + ScreenText(1, 0, 2), "  c ");
}

TEST_F(Video, DrawsNothingBeforeItIsStarted) {
  closevideo();
  _vinfo = {};
  OpenPlain(2, 5);
  wputs("one\ntwo\nthree");
  EXPECT_EQ(ScreenText(0, 0, 5), "     ");
  EXPECT_EQ(getxch(), KeyEsc);
  EXPECT_EQ(wclose(), Success);
}

}  // namespace
