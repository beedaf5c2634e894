// Where a menu's bar goes. Every result is a selectable item, or null when the move finds none.
#pragma once

#include "plyx/menu.h"

namespace plyx {

enum class Move { Left, Right, Up, Down };

MenuItemRecord *startitem(MenuRecord &menu);
MenuItemRecord *firstitem(MenuRecord &menu);
MenuItemRecord *lastitem(MenuRecord &menu);
// These two start from the item under the bar and wrap around.
MenuItemRecord *neighbouritem(MenuRecord &menu, Move move);
MenuItemRecord *quickselectitem(MenuRecord &menu, char typed);

}  // namespace plyx
