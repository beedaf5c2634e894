/*
 * Turns calls that name labels and texts into a queue of steps, which the fake terminal plays one
 * at a time when the kit sleeps for a key. Menus and screen text are looked up when a step is
 * played, so a script can name dialogs that are not open yet. Each call returns the object, so
 * that a chain reads in playing order.
 */
#include "tests/support/dialog_user.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/window.h"
#include "vesk_api/support/text.h"

namespace {

// In the order in which Home and then Right or Down reach them.
std::vector<const plyx::MenuItemRecord *> ReachableItems(const plyx::MenuRecord &menu) {
  std::vector<const plyx::MenuItemRecord *> items;
  for (const plyx::MenuItemRecord &item : menu.items) {
    if (item.Selectable()) items.push_back(&item);
  }
  std::ranges::sort(items, {}, [](const auto *item) { return std::pair(item->row, item->col); });
  return items;
}

}  // namespace

TDialogUser::~TDialogUser() { EXPECT_TRUE(Finished()) << "the dialog ended before the script did"; }

TDialogUser &TDialogUser::Choose(std::string label, int skip) {
  // Mutable, as the step counts down its own copy of `skip`. In a horizontal menu of Ok, Cancel,
  // Ok with `skip` 1, it pushes Home, Right, Right and Enter.
  Then([label = std::move(label), skip]() mutable {
    const plyx::MenuRecord *menu = plyx::_winfo.menuCurrent;
    ASSERT_NE(menu, nullptr) << "no menu offers " << label << '\n' << ScreenText();
    plyx::kbput(plyx::KeyHome);
    for (const plyx::MenuItemRecord *item : ReachableItems(*menu)) {
      // The label is compared first, so that items with other labels leave `skip` alone.
      if (Trim(item->text) == label && skip-- == 0) return plyx::kbput(plyx::KeyEnter);
      plyx::kbput(menu->Is(plyx::MenuHorizontal) ? plyx::KeyRight : plyx::KeyDown);
    }
    FAIL() << "no item " << label << '\n' << ScreenText();
  });
  return *this;
}

TDialogUser &TDialogUser::Enter(std::string_view text) {
  std::vector<int> keys(text.begin(), text.end());
  keys.push_back(plyx::KeyEnter);
  return Keys(std::move(keys));
}

TDialogUser &TDialogUser::Keys(std::vector<int> keys) {
  Press(std::move(keys));
  return *this;
}

TDialogUser &TDialogUser::Escape() { return Keys({plyx::KeyEsc}); }

TDialogUser &TDialogUser::Pick(int row) {
  // Row 2 gives three steps: Home, two Downs, and Enter. The round brackets matter, since braces
  // would make a list of the two numbers.
  return Keys({plyx::KeyHome}).Keys(std::vector<int>(row, plyx::KeyDown)).Enter("");
}

TDialogUser &TDialogUser::Sees(std::string text) {
  Then([text = std::move(text)] { EXPECT_TRUE(Contains(ScreenText(), text)) << text << '\n' << ScreenText(); });
  return *this;
}

TDialogUser &TDialogUser::DoesNotSee(std::string text) {
  Then([text = std::move(text)] { EXPECT_FALSE(Contains(ScreenText(), text)) << text << '\n' << ScreenText(); });
  return *this;
}
