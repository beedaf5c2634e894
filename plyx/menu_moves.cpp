/*
 * Picks the item a menu's bar should go to; the callers move the bar and draw. Except for quick
 * select, a choice gives each item a rank and takes the lowest, so a rule is changed by changing
 * its rank. Moves take one step and then go on past disabled items in the same direction.
 */
#include "plyx/menu_moves.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "vesk_api/support/text.h"

namespace plyx {
namespace {

// The item of the lowest rank; among equals, the one defined last.
template <typename Rank>
MenuItemRecord *best(MenuRecord &menu, Rank rank) {
  return &*std::ranges::min_element(menu.items.rbegin(), menu.items.rend(), {}, rank);
}

int position(const MenuRecord &menu, const MenuItemRecord &item) {
  // Numbers the cells in reading order: in a menu 20 columns wide, row 2, column 5 gives 45.
  return item.row * (menu.right - menu.left + 1) + item.col;
}

int centre(const MenuItemRecord &item) { return item.col + static_cast<int>(item.text.size()) / 2; }

// The nearest item ahead, selectable or not; when nothing is ahead, the one furthest behind.
MenuItemRecord *step(MenuRecord &menu, const MenuItemRecord &from, Move move) {
  const int sign = move == Move::Right || move == Move::Down ? 1 : -1;
  const bool vertical = move == Move::Up || move == Move::Down;
  return best(menu, [&](const MenuItemRecord &item) {
    const int ahead = sign * (vertical ? item.row - from.row : position(menu, item) - position(menu, from));
    // False sorts before true, so items ahead win, the nearest first. With none ahead the most
    // negative distance wins, which wraps the bar: Down from row 2 of rows 0 to 2 ranks -2, -1 and
    // 0, and takes row 0.
    return std::tuple(ahead <= 0, ahead, vertical ? std::abs(centre(item) - centre(from)) : 0);
  });
}

// The steps can circle among unselectable items, hence the limit.
MenuItemRecord *skipdisabled(MenuRecord &menu, MenuItemRecord *item, Move move) {
  for (size_t steps = 0; steps < menu.items.size(); ++steps) {
    if (item->Selectable()) return item;
    item = step(menu, *item, move);
  }
  return nullptr;
}

MenuItemRecord *outermost(MenuRecord &menu, int sign) {
  MenuItemRecord *found = best(menu, [&](const MenuItemRecord &item) {
    return std::tuple(!item.Selectable(), sign * item.row, sign * item.col);
  });
  return found->Selectable() ? found : nullptr;
}

}  // namespace

MenuItemRecord *startitem(MenuRecord &menu) {
  if (menu.Is(MenuRemembers) && menu.current != nullptr && menu.current->Selectable()) return menu.current;
  MenuItemRecord *initial = best(menu, [&](const MenuItemRecord &item) { return item.Tag != menu.initialTag; });
  // The search yields an item even if no tag matches, hence the second look at the tag.
  return initial->Tag == menu.initialTag && initial->Selectable() ? initial : firstitem(menu);
}

MenuItemRecord *firstitem(MenuRecord &menu) { return outermost(menu, 1); }
MenuItemRecord *lastitem(MenuRecord &menu) { return outermost(menu, -1); }

MenuItemRecord *neighbouritem(MenuRecord &menu, Move move) {
  return skipdisabled(menu, step(menu, *menu.current, move), move);
}

MenuItemRecord *quickselectitem(MenuRecord &menu, char typed) {
  const size_t bar = menu.current - menu.items.data();
  // The last offset comes back to the bar's own item, which is found if no other matches.
  for (size_t offset = 1; typed != 0 && offset <= menu.items.size(); ++offset) {
    MenuItemRecord &item = menu.items[(bar + offset) % menu.items.size()];
    if (item.Selectable() && AsciiUpper(item.selectChar) == AsciiUpper(typed)) return &item;
  }
  return nullptr;
}

}  // namespace plyx
