// Menus. A tree is defined item by item between wmenubeg and wmenuend, run once by wmenuget, and gone afterwards.
// A select function may define and run a tree of its own.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "plyx/errors.h"

namespace plyx {

// Bits of a menu's type.
constexpr int MenuHorizontal = 0x01;  // Left and Right move the bar
constexpr int MenuVertical = 0x02;    // Up and Down move the bar
constexpr int MenuPullDown = 0x08;    // Up and Down move the bar, Left and Right leave the menu
constexpr int MenuNeedsEnter = 0x10;  // a quick-select character only moves the bar
constexpr int MenuRemembers = 0x20;   // the bar starts where it was when the menu was last left

constexpr int MenuTypeBar = MenuHorizontal | MenuVertical;
constexpr int MenuTypeDialog = MenuHorizontal | MenuVertical | MenuRemembers;
constexpr int MenuTypePullDown = MenuPullDown | MenuRemembers;

// Bits of an item's flags.
constexpr int ItemPullDown = 0x01;  // Down chooses it too, and its submenu's Left and Right go on to its neighbours
constexpr int ItemDisabled = 0x02;
constexpr int ItemEndsMenu = 0x04;     // ends the menu with its tag even if it has a submenu or a select function
constexpr int ItemEndsTree = 0x08;     // ends this menu and all above it with MenuTreeEnded
constexpr int ItemClosesFirst = 0x10;  // like ItemEndsMenu, but the window closes before the select function runs

// What wmenuget returns when it is not a tag.
constexpr int MenuCancelled = -1;  // Esc or an error; `_winfo.errorCode` tells which
constexpr int MenuTreeEnded = 0x7FFD;
constexpr int MenuLeftByLeft = 0x7FFE;
constexpr int MenuLeftByRight = 0x7FFF;

struct MenuRecord;

struct MenuItemRecord {
  int row = 0, col = 0;
  std::string_view text;
  char selectChar = 0;
  int Tag = 0;
  int flags = 0;
  std::function<void()> selectFunction;
  int hotKey = 0;
  int helpCategory = 0;
  std::unique_ptr<MenuRecord> submenu;

  bool Has(int flag) const { return (flags & flag) != 0; }
  bool Selectable() const { return !Has(ItemDisabled); }
};

struct MenuRecord {
  int top = 0, left = 0, bottom = 0, right = 0;
  int boxType = 0, borderAttr = 0, windowAttr = 0;
  std::function<void()> openFunction;
  MenuRecord *parent = nullptr;
  bool inWindow = false;

  std::vector<MenuItemRecord> items = {};  // in the order of their definition
  MenuItemRecord *current = nullptr;       // under the bar
  bool running = false;

  int initialTag = 0, menuType = 0, barWidth = 0, textPos = 0;
  int textAttr = 0, selectAttr = 0, noselAttr = 0, barAttr = 0;

  bool Is(int typeBits) const { return (menuType & typeBits) != 0; }
};

// Begins a menu with a window of its own: inside another definition, as the submenu of the item added last. The open
// function runs once that window is open. If the items go on below the window, it scrolls.
ErrorCode wmenubeg(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr,
                   std::function<void()> openFunction = {});
// Begins a menu inside the active window.
ErrorCode wmenubegc();

// The text is not copied: it must live until the menu has run. `hotKey` runs the select function whenever getxch waits
// while this is the newest tree.
ErrorCode wmenuitem(int row, int col, std::string_view text, int selectChar, int tag, int flags = 0,
                    std::function<void()> selectFunction = {}, int hotKey = 0, int helpCategory = 0);

// `initialTag` must name an item of this menu, selectable or not. A `barWidth` of 0 makes the bar as wide as each text.
// After an error the definition is still open.
ErrorCode wmenuend(int initialTag, int menuType, int barWidth, int textPos, int textAttr, int selectAttr, int noselAttr,
                   int barAttr);

// Runs the menu just defined; returns the chosen tag or one of the codes above. Choosing an item that has a submenu or
// a select function leaves the menu running unless its flags say otherwise. A pull-down without a selectable item
// shows no bar and obeys Left, Right and Esc; any other such menu ends with ErrNothingSelectable.
int wmenuget();

// The item under the bar: in a select function, the one that was chosen. Null when there is none.
MenuItemRecord *wmenuicurr();
// Search the newest tree, later items first. The results last until an item is added or the tree ends.
MenuItemRecord *wmenuifind(int tag);
MenuItemRecord *wmenuihotkey(int key);

}  // namespace plyx
