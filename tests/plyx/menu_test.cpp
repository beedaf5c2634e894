/*
 * Defines menus, queues keys, and checks which tag wmenuget returns and what the screen shows.
 * wmenubeg opens a menu, wmenuitem adds to the open one and wmenuend closes it; a wmenubeg right
 * after an item opens a submenu of that item. Keys have to be queued before wmenuget, and an empty
 * queue afterwards shows that the menu did not end early.
 */
#include "tests/plyx/kit_fixture.h"

using namespace plyx;

namespace {

constexpr int Text = 1, Marked = 2, Disabled = 3, Bar = 4;

class Menu : public TKitTest {
 protected:
  static ErrorCode Begin() { return wmenubeg(0, 0, 9, 39, BoxNone, Text, Text); }
  static ErrorCode End(int initial, int type) { return wmenuend(initial, type, 0, 0, Text, Marked, Disabled, Bar); }

  //  One(1)      Two(2)
  //  Off(3)
  //  Ok(4)       Cancel(5)
  static void DefineDialog(int type) {
    Begin();
    wmenuitem(0, 0, "One", 'n', 1);
    wmenuitem(0, 12, "Two", 0, 2);
    wmenuitem(1, 0, "Off", 'f', 3, ItemDisabled);
    wmenuitem(2, 0, "Ok", 'O', 4);
    wmenuitem(2, 12, "Cancel", 'C', 5);
    End(1, type);
  }

  // File: 11 12    Setup: 21 (a submenu: 211), 22    Help: nothing selectable
  void DefineBar() {
    const auto pullDown = [](int col, std::string_view name, int tag) {
      wmenuitem(0, col, name, 0, tag, ItemPullDown);
      wmenubeg(1, col, 5, col + 12, BoxSingle, Text, Text, [] { wshadow(ShadowAttr); });
    };
    // A leaf ends the whole tree, and wmenuget then returns MenuTreeEnded instead of the leaf's
    // tag, so the item's function stores the tag in Chosen.
    const auto leaf = [this](int row, int tag) {
      wmenuitem(row, 0, "leaf", 0, tag, ItemEndsTree, [this] { Chosen = wmenuicurr()->Tag; });
    };
    wmenubeg(0, 0, 0, 79, BoxNone, Text, Text);
    pullDown(0, "File", 10);
    leaf(0, 11);
    leaf(1, 12);
    End(11, MenuTypePullDown);
    pullDown(10, "Setup", 20);
    wmenuitem(0, 0, "more", 0, 21);
    wmenubeg(1, 30, 4, 45, BoxSingle, Text, Text);
    leaf(0, 211);
    End(211, MenuTypePullDown);
    leaf(1, 22);
    End(21, MenuTypePullDown);
    pullDown(20, "Help", 30);
    wmenuitem(0, 0, "index", 0, 31, ItemEndsTree | ItemDisabled);
    End(31, MenuTypePullDown);
    End(10, MenuTypeBar);
  }

  int Chosen = 0;
};

TEST_F(Menu, MovesTheBarToTheNearestSelectableItem) {
  // The bar starts on One. Right, Up goes to Two and around the top to Cancel, 5; Right twice
  // passes over the disabled Off to Ok, 4. A letter in either case chooses at once, but under
  // MenuNeedsEnter 'c' just moves the bar to Cancel, and Left, Enter gives 4.
  const std::tuple<int, Keys, int> cases[] = {
      {MenuTypeDialog, {KeyDown, KeyEnter}, 4},
      {MenuTypeDialog, {KeyRight, KeyUp, ScanEnter}, 5},
      {MenuTypeDialog, {KeyRight, KeyRight, KeyEnter}, 4},
      {MenuTypeDialog, {KeyLeft, KeyEnter}, 5},
      {MenuTypeDialog, {KeyEnd, KeyEnter}, 5},
      {MenuTypeDialog, {KeyEnd, KeyHome, KeyEnter}, 1},
      {MenuTypeDialog, {'f', KeyF1, 'o'}, 4},
      {MenuTypeDialog | MenuNeedsEnter, {'c', KeyLeft, KeyEnter}, 4},
      {MenuVertical, {KeyRight, KeyEnter}, 1},
      {MenuHorizontal, {KeyDown, KeyEnter}, 1},
      {MenuTypePullDown, {KeyLeft}, MenuLeftByLeft},
      {MenuTypeDialog, {KeyEsc}, MenuCancelled},
  };
  for (const auto &[type, keys, tag] : cases) {
    DefineDialog(type);
    Push(keys);
    EXPECT_EQ(wmenuget(), tag) << testing::PrintToString(keys);
    EXPECT_TRUE(_kbinfo.queue.empty());
  }
}

TEST_F(Menu, DrawsItemsInTheirAttributes) {
  OpenPlain(3, 6);
  wmenubegc();
  wmenuitem(0, 0, "aba", 'b', 1);
  wmenuitem(1, 0, "aba", 'b', 2);
  wmenuitem(2, 0, "aba", 'b', 3, ItemDisabled);
  // The bar width of 50 is cut to the six columns of the window. The 1 shifts the text, so the
  // marked 'b' of row 0 lands in column 2.
  wmenuend(1, MenuVertical, 50, 1, Text, Marked, Disabled, Bar);
  Push({KeyDown, KeyEnter});
  EXPECT_EQ(wmenuget(), 2);
  std::string attrs;
  for (const Cell cell : wsave(0, 0, 2, 5).cells) attrs += std::to_string(cell.attr);
  EXPECT_EQ(attrs, "112111444444333333");
  EXPECT_EQ(ScreenText(0, 0, 6), " aba  ");
}

TEST_F(Menu, WalksAPullDownTreeAndLeavesNothingBehind) {
  // In the fourth case Right leaves File at 12 and Left comes back to 12, since a submenu
  // remembers its bar. In the sixth, Up from 21 wraps to 22. Tag 0 stands for a cancelled menu in
  // which no leaf ran.
  const std::pair<Keys, int> cases[] = {
      {{KeyDown, KeyDown, KeyEnter}, 12},
      {{KeyEnter, KeyRight, KeyEnter, KeyEnter}, 211},
      {{KeyEnter, KeyRight, KeyEnter, KeyEsc, KeyDown, KeyEnter}, 22},
      {{KeyEnter, KeyDown, KeyRight, KeyLeft, KeyEnter}, 12},
      {{KeyEnter, KeyLeft, KeyDown, KeyEnter, KeyHome, 'x', KeyRight, KeyEnter}, 11},
      {{KeyEnd, KeyEnter, KeyEsc, KeyLeft, KeyDown, KeyUp, KeyEnter}, 22},
      {{KeyEnter, KeyEsc, KeyRight, KeyEsc}, 0},
  };
  const auto before = Snapshot();
  for (const auto &[keys, tag] : cases) {
    Chosen = 0;
    DefineBar();
    Push(keys);
    EXPECT_EQ(wmenuget(), tag != 0 ? MenuTreeEnded : MenuCancelled);
    EXPECT_EQ(Chosen, tag);
    EXPECT_TRUE(_kbinfo.queue.empty() && _winfo.menuRoot == nullptr && Snapshot() == before);
  }
}

TEST_F(Menu, DisabledEscStillLeavesASubmenu) {
  _winfo.escEnabled = false;
  DefineBar();
  // The first Esc leaves File, the second is ignored on the bar, and the rest goes on to Setup and
  // down to 22.
  Push({KeyEnter, KeyDown, KeyEsc, KeyEsc, KeyRight, KeyEnter, KeyDown, KeyEnter});
  wmenuget();
  EXPECT_EQ(Chosen, 22);
}

TEST_F(Menu, StaysWhenSkippingWouldCircle) {
  Begin();
  wmenuitem(0, 0, "off", 0, 1, ItemDisabled);
  wmenuitem(0, 20, "on", 0, 2);
  wmenuitem(1, 0, "off", 0, 3, ItemDisabled);
  End(1, MenuTypeDialog);
  // Item 2 is the only selectable one, so both arrows must give up their search and leave the bar
  // there.
  Push({KeyDown, KeyUp, KeyEnter});
  EXPECT_EQ(wmenuget(), 2);
}

TEST_F(Menu, ScrollsToItemsBelowItsWindow) {
  Begin();
  for (int row = 0; row < 28; ++row) wmenuitem(row, 0, row == 18 ? "eighteen" : "other", 0, row);
  End(0, MenuVertical);
  // Up from row 0 wraps to row 27. The window has ten rows, so 27 - 9 = 18 becomes its top row and
  // the bar stands in row 9.
  Terminal.Press({KeyUp}).Then([] {
    EXPECT_EQ(ScreenText(0, 0, 8), "eighteen");
    EXPECT_EQ(ScreenAttr(9, 0), Bar);
  });
  Terminal.Press({KeyEnter});
  EXPECT_EQ(wmenuget(), 27);
}

TEST_F(Menu, SelectFunctionsMayNestTreesAndAreReachedByHotKeys) {
  std::vector<int> seen;
  Begin();
  wmenuitem(0, 0, "nest", 'n', 1, 0, [&] {
    seen.push_back(getxch());
    DefineDialog(MenuTypeDialog);
    seen.push_back(wmenuget());
  });
  wmenuitem(
      1, 0, "hot", 0, 2, 0, [&] { seen.push_back(0); }, KeyF1);
  wmenuitem(
      2, 0, "off", 0, 3, ItemDisabled, [&] { seen.push_back(-1); }, 'z');
  wmenuitem(3, 0, "quit", 'q', 4, ItemClosesFirst, [&] { seen.push_back(whandle()); });
  End(1, MenuVertical);
  Terminal.Type("\033OPn\033OPzcq");
  EXPECT_EQ(wmenuget(), 4);
  // 'z' belongs to a disabled item, so getxch receives it as a plain key. 5 is Cancel in the
  // nested dialog, and the last 0 is whandle() once ItemClosesFirst has closed the window.
  EXPECT_EQ(seen, (Keys{0, 'z', 5, 0}));
}

TEST_F(Menu, AnItemMayEndItsMenuAfterItsFunctionOrSubmenu) {
  int called = 0;
  for (const auto &[keys, tag] : {std::pair(Keys{'f'}, 1), {Keys{'s', 'l'}, 2}}) {
    Begin();
    wmenuitem(0, 0, "function", 'f', 1, ItemEndsMenu, [&] { ++called; });
    wmenuitem(1, 0, "submenu", 's', 2, ItemEndsMenu);
    wmenubeg(2, 20, 5, 30, BoxSingle, Text, Text);
    wmenuitem(0, 0, "leaf", 'l', 21);
    End(21, MenuVertical);
    End(1, MenuVertical);
    Push(keys);
    EXPECT_EQ(wmenuget(), tag);
    EXPECT_TRUE(_kbinfo.queue.empty() && _winfo.menuRoot == nullptr);
  }
  EXPECT_EQ(called, 1);
}

TEST_F(Menu, ReportsDefinitionsOutOfOrder) {
  const auto runError = [] { return wmenuget() == MenuCancelled ? _winfo.errorCode : Success; };
  EXPECT_EQ(runError(), ErrNoMenu);
  EXPECT_EQ(wmenuitem(0, 0, "a", 0, 1), ErrMenuNotBegun);
  Begin();
  EXPECT_EQ(Begin(), ErrMenuOrder);
  EXPECT_EQ(End(1, MenuVertical), ErrMenuOrder);
  wmenuitem(0, 0, "a", 0, 1, ItemDisabled);
  EXPECT_EQ(runError(), ErrMenuUnfinished);
  // A failed End leaves the menu open, so the next one can still finish it. A disabled item is
  // accepted as the initial one; that nothing can be chosen shows when the menu runs.
  EXPECT_EQ(End(2, MenuVertical), ErrInitialTag);
  EXPECT_EQ(End(1, MenuVertical), Success);
  EXPECT_EQ(wmenuifind(1)->text, "a");
  EXPECT_EQ(runError(), ErrNothingSelectable);
}

}  // namespace
