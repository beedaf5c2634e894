// Running a menu.
#include <algorithm>
#include <optional>
#include <string>

#include "plyx/keyboard.h"
#include "plyx/menu_moves.h"
#include "plyx/output.h"
#include "plyx/text.h"
#include "plyx/window.h"

namespace plyx {
namespace {

// How a run ends: the value wmenuget returns, and the code it records with wresult.
struct Outcome {
  int result = 0;
  ErrorCode code = Success;
};

// Nothing while the menu goes on.
using Ending = std::optional<Outcome>;

// Whatever the function leaves behind, the menu is the current one again and its window on top.
void callguarded(const std::function<void()> &function) {
  if (!function) return;
  const THelpScope help;
  MenuRecord *const menu = _winfo.menuCurrent;
  const int window = whandle();
  function();
  wactiv(window);
  _winfo.menuCurrent = menu;
}

// One run of one menu. OpenWindow comes first, and Run only if it succeeded. Keys go from Run
// through Press and Navigate to Choose, and the first Ending that holds a value stops the loop.
class TMenuRun {
 public:
  explicit TMenuRun(MenuRecord &menu) : Menu(menu) {}

  [[nodiscard]] bool OpenWindow() {
    if (Menu.inWindow) return true;
    WindowBefore = whandle();
    OwnWindow = wopen(Menu.top, Menu.left, Menu.bottom, Menu.right, Menu.boxType, Menu.borderAttr, Menu.windowAttr);
    return OwnWindow != 0;
  }

  Outcome Run() {
    Menu.running = true;
    callguarded(Menu.openFunction);
    // The start is picked before the bar is cleared, because a menu with MenuRemembers starts from
    // the old `current`. Clearing it lets DrawItems draw the items plain; MoveBar then adds the
    // bar.
    MenuItemRecord *start = startitem(Menu);
    Menu.current = nullptr;
    DrawItems();
    MoveBar(start);

    Ending ending;
    if (start == nullptr && !Menu.Is(MenuPullDown)) ending = {MenuCancelled, ErrNothingSelectable};
    while (!ending) {
      if (Menu.current != nullptr) _winfo.helpCategory = Menu.current->helpCategory;
      ending = Press(getmenukey());
    }
    CloseWindow();
    Menu.running = false;
    return *ending;
  }

 private:
  void CloseWindow() {
    if (OwnWindow == 0) return;
    // wclose acts on the active window, so it is called only once this menu's own is active. The
    // zero below makes a second call do nothing, as when ItemClosesFirst has closed the window
    // before Run does.
    if (wactiv(OwnWindow) == Success) wclose();
    wactiv(WindowBefore);
    OwnWindow = 0;
  }

  void DrawItem(const MenuItemRecord &item) const {
    const int row = item.row - FirstShownRow;
    // Rows scrolled out of view are rejected here. For the others this also leaves the cursor on
    // the item, since the writes below do not move it.
    if (wgotoxy(row, item.col) != Success) return;
    std::string cells(Menu.textPos, ' ');
    cells += item.text;
    if (Menu.barWidth != 0) strsetsz(cells, Menu.barWidth);

    const bool underBar = &item == Menu.current;
    wprints(row, item.col, underBar ? Menu.barAttr : item.Selectable() ? Menu.textAttr : Menu.noselAttr, cells);
    const size_t marked = cells.find(item.selectChar, Menu.textPos);
    if (!underBar && item.Selectable() && marked != std::string::npos) {
      wprintc(row, item.col + static_cast<int>(marked), Menu.selectAttr, item.selectChar);
    }
  }

  void DrawItems() const {
    for (const MenuItemRecord &item : Menu.items) DrawItem(item);
  }

  void ScrollTo(int row) {
    const WindowRecord *window = wfindrec(OwnWindow);
    if (window == nullptr) return;
    // Scrolls just far enough. With 5 rows and row 0 on top, row 7 gives min(7, max(0, 3)) = 3;
    // going back to row 2 then gives min(2, max(3, -2)) = 2.
    const int first = std::min(row, std::max(FirstShownRow, row - window->Rows() + 1));
    if (first == FirstShownRow) return;
    FirstShownRow = first;
    wclear();
    DrawItems();
  }

  void MoveBar(MenuItemRecord *item) {
    if (item == nullptr) return;
    const MenuItemRecord *former = Menu.current;
    Menu.current = item;
    _winfo.helpCategory = item->helpCategory;
    // `current` has changed already, so the former item is drawn without the bar.
    if (former != nullptr) DrawItem(*former);
    ScrollTo(item->row);
    DrawItem(*item);
  }

  Ending Press(int key) {
    if (key == KeyEsc || key == ScanEsc) {
      // A submenu always ends on Esc; a menu without a parent ends only if wescapes() agrees.
      return Menu.parent != nullptr || wescapes() ? Ending({MenuCancelled, Escaped}) : std::nullopt;
    }
    if (Menu.Is(MenuPullDown) && (key == KeyLeft || key == KeyRight)) {
      return Outcome{key == KeyLeft ? MenuLeftByLeft : MenuLeftByRight};
    }
    return Menu.current != nullptr && Navigate(key) ? Choose() : std::nullopt;
  }

  // True when the key chooses the item on which it leaves the bar.
  bool Navigate(int key) {
    switch (key) {
      case KeyEnter:
      case ScanEnter: return true;
      case KeyHome:
      case KeyEnd: MoveBar(key == KeyHome ? firstitem(Menu) : lastitem(Menu)); return false;
      case KeyUp:
      case KeyDown:
        if (key == KeyDown && Menu.current->Has(ItemPullDown)) return true;
        if (Menu.Is(MenuVertical | MenuPullDown)) MoveBar(neighbouritem(Menu, key == KeyUp ? Move::Up : Move::Down));
        return false;
      case KeyLeft:
      case KeyRight:
        if (Menu.Is(MenuHorizontal)) MoveBar(neighbouritem(Menu, key == KeyLeft ? Move::Left : Move::Right));
        // PullDownOpen is still set when Left or Right out of a pull-down has led to an item
        // without one. The next such key then opens the submenu it reaches.
        return PullDownOpen && Menu.current->submenu != nullptr;
      default:
        MenuItemRecord *item = quickselectitem(Menu, keychar(key));
        MoveBar(item);
        return item != nullptr && !Menu.Is(MenuNeedsEnter);
    }
  }

  Outcome RunSubmenu(const MenuItemRecord &item) {
    if (item.submenu == nullptr) return {};
    const THelpScope help;
    _winfo.menuCurrent = item.submenu.get();
    // wmenuget runs whatever `menuCurrent` points to, so the submenu is put there first and this
    // menu is put back afterwards.
    const int result = wmenuget();
    _winfo.menuCurrent = &Menu;
    return {result, _winfo.errorCode};
  }

  // Goes on choosing for as long as Left and Right lead from one pull-down to the next.
  Ending Choose() {
    do {
      const MenuItemRecord &item = *Menu.current;
      PullDownOpen = item.Has(ItemPullDown);
      const Outcome below = RunSubmenu(item);
      // An error below ends this menu too, and so each one above it. After Esc in the submenu the
      // select function still runs.
      if (below.code != Success && below.code != Escaped) return below;

      if (item.Has(ItemClosesFirst)) CloseWindow();
      // From the first choice on, a later run of this menu no longer looks for the tag given to
      // wmenuend.
      Menu.initialTag = MenuCancelled;
      callguarded(item.selectFunction);
      if (item.Has(ItemClosesFirst)) return Outcome{item.Tag};

      PullDownOpen = PullDownOpen && (below.result == MenuLeftByLeft || below.result == MenuLeftByRight);
      if (!PullDownOpen) return AfterChoosing(item, below.result);
      MoveBar(neighbouritem(Menu, below.result == MenuLeftByLeft ? Move::Left : Move::Right));
    } while (Menu.current->Has(ItemPullDown));
    return std::nullopt;
  }

  static Ending AfterChoosing(const MenuItemRecord &item, int submenuResult) {
    if (submenuResult == MenuTreeEnded || item.Has(ItemEndsTree)) return Outcome{MenuTreeEnded};
    if (item.Has(ItemEndsMenu) || (item.submenu == nullptr && !item.selectFunction)) return Outcome{item.Tag};
    return std::nullopt;
  }

  MenuRecord &Menu;
  int OwnWindow = 0;
  int WindowBefore = 0;
  int FirstShownRow = 0;
  bool PullDownOpen = false;
};

void discardtree(const MenuRecord *root) {
  std::erase_if(_winfo.menuTrees, [root](const auto &tree) { return tree.get() == root; });
  _winfo.menuRoot = _winfo.menuCurrent = _winfo.menuTrees.empty() ? nullptr : _winfo.menuTrees.back().get();
}

Outcome runcurrent() {
  MenuRecord *menu = _winfo.menuCurrent;
  // A select function that calls wmenuget without defining a tree finds its own menu here, still
  // running, and gets ErrNoMenu.
  if (menu == nullptr || menu->running) return {MenuCancelled, ErrNoMenu};
  if (_winfo.menuDepth > 0) return {MenuCancelled, ErrMenuUnfinished};
  TMenuRun run(*menu);
  if (!run.OpenWindow()) return {MenuCancelled, _winfo.errorCode};
  const Outcome outcome = run.Run();
  // A submenu stays, since its item may be chosen again; the whole tree goes when its root ends.
  // `menu` must not be used after this.
  if (menu->parent == nullptr) discardtree(menu);
  return outcome;
}

}  // namespace

int wmenuget() {
  const Outcome outcome = runcurrent();
  wresult(outcome.code);
  return outcome.result;
}

}  // namespace plyx
