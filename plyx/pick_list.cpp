/*
 * Shows a list in a window, in columns filled row by row, and lets the user move a bar to one
 * entry. wpickitems checks the sizes, opens the window and hands over to TPickList, which takes
 * its layout from the active window and so must be made after the opening. `First` and `Current`
 * are all that changes during a run: keys set them, and the page is redrawn before the next key is
 * read.
 */
#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "plyx/pick.h"
#include "plyx/text.h"
#include "plyx/window.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

constexpr int LeastGap = 2;  // between two columns, and between a column and the edge

// A list in the active window.
class TPickList {
 public:
  // Each column needs its width and a gap, plus one more gap at the edge: 40 cells and items of 10
  // give (40 - 2) / 12 = 3 columns. PageSize uses Columns, which must therefore stay declared
  // before it.
  TPickList(const PickItems &items, int barAttr)
      : Items(items),
        Last(items.count - 1),
        ItemWidth(items.width),
        BarAttr(barAttr),
        Columns(std::max(1, (_winfo.active->Columns() - LeastGap) / (ItemWidth + LeastGap))),
        PageSize(Columns * _winfo.active->Rows()) {}

  int Run(int initial) {
    Current = initial >= 0 && initial <= Last ? initial : 0;
    ShowFromCurrent();
    while (true) {
      Draw();
      const int key = getmenukey();
      if (key == KeyEnter || key == ScanEnter) return Current;
      if (key != KeyEsc && key != ScanEsc) {
        Press(key);
      } else if (wescapes()) {
        return PickCancelled;
      }
    }
  }

 private:
  int LineStart(int index) const { return index - index % Columns; }
  // The start of the page whose last line holds `index`. With 3 columns and a page of 12, index 20
  // is in the line of 18, so the page begins at 18 + 3 - 12 = 9.
  int PageEndingWith(int index) const { return std::max(0, LineStart(index) + Columns - PageSize); }
  bool IsShown(int index) const { return index >= First && index < First + PageSize; }
  void ShowFromCurrent() { First = std::min(LineStart(Current), PageEndingWith(Last)); }

  // Scrolls no further than it must.
  void MoveTo(int index) {
    if (index < 0 || index > Last) return;
    Current = index;
    // The bounds are in order because a page holds at least one line, and both are starts of
    // lines, so `First` stays one too.
    First = std::clamp(First, PageEndingWith(index), LineStart(index));
  }

  void MoveDown() {
    if (Current + Columns <= Last) {
      MoveTo(Current + Columns);
    } else if (!IsShown(Last)) {
      // The last line is too short to take the bar, but it comes into view.
      First += Columns;
      if (!IsShown(Current)) Current = Last;
    }
  }

  void TurnPage(int items) {
    const int first = std::clamp(First + items, 0, PageEndingWith(Last));
    // The bar moves with the page and keeps its place on the screen, unless the last line is too
    // short. With 3 columns, 4 rows and Last 19, page down from item 11 moves `First` from 0 to 9
    // and the bar to 20, which is then put back to 17.
    Current += first - First;
    First = first;
    if (Current > Last) Current = IsShown(Current - Columns) ? Current - Columns : Last;
  }

  // Rows often begin with a blank, to set their text off from the edge; the letter is that of the text.
  void Search(char letter) {
    // Goes once round the other items, starting after the bar, so repeating a key visits the
    // matches in turn.
    for (int offset = 1; letter != 0 && letter != ' ' && offset <= Last; ++offset) {
      const int index = (Current + offset) % (Last + 1);
      if (!StartsWithNoCase(TrimLeft(Items.text(index), " "), {&letter, 1})) continue;
      Current = index;
      if (!IsShown(index)) ShowFromCurrent();
      return;
    }
  }

  void Press(int key) {
    switch (key) {
      case KeyHome: return MoveTo(0);
      case KeyEnd: return MoveTo(Last);
      case KeyLeft: return MoveTo(Current - 1);
      case KeyRight: return MoveTo(Current + 1);
      case KeyUp: return MoveTo(Current - Columns);
      case KeyDown: return MoveDown();
      case KeyPageUp: return TurnPage(-PageSize);
      case KeyPageDown: return TurnPage(PageSize);
      default: return Search(keychar(key));
    }
  }

  void Draw() const {
    // With 40 cells and 3 columns of 10, 10 are spare: the gap is 2, the margin 1, and the columns
    // start at 3, 15 and 27.
    const int spare = _winfo.active->Columns() - Columns * ItemWidth;
    const int gap = spare / (Columns + 1);
    const int margin = spare % (Columns + 1) / 2;
    for (int slot = 0; slot < PageSize; ++slot) {
      const int index = First + slot;
      const int row = slot / Columns;
      const int col = margin + gap + slot % Columns * (gap + ItemWidth);
      // Slots past the end are written blank, to wipe what the page before left there.
      std::string cells = index <= Last ? Items.text(index) : std::string();
      wprints(row, col, index == Current ? BarAttr : _winfo.active->windowAttr, strsetsz(cells, ItemWidth));
      if (index == Current) wgotoxy(row, col);
    }
  }

  const PickItems &Items;
  const int Last;
  const int ItemWidth;
  const int BarAttr;
  const int Columns;
  const int PageSize;
  int First = 0;  // the first index shown
  int Current = 0;
};

void drawarrows(const WindowRecord &window) {
  // With a single row both arrows would fall on the same cell.
  if (window.borderWidth == 0 || window.Rows() < 2) return;
  printc(window.FirstRow(), window.right, window.borderAttr, GlyphUpArrow);
  printc(window.LastRow(), window.right, window.borderAttr, GlyphDownArrow);
}

int cancel(ErrorCode code) {
  wresult(code);
  return PickCancelled;
}

}  // namespace

int wpickstr(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr, int barAttr,
             std::span<const std::string> items, int initial, const std::function<void()> &openFunction) {
  return wpickitems(top, left, bottom, right, boxType, borderAttr, windowAttr, barAttr, pickitems(items), initial,
                    openFunction);
}

PickItems pickitems(std::span<const std::string> strings) {
  PickItems items{.count = static_cast<int>(strings.size()), .text = [strings](int index) { return strings[index]; }};
  for (const std::string &text : strings) items.width = std::max(items.width, static_cast<int>(text.size()));
  return items;
}

int wpickitems(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr, int barAttr,
               const PickItems &items, int initial, const std::function<void()> &openFunction) {
  if (items.count == 0) return cancel(ErrNothingSelectable);
  const int borders = 2 * borderwidth(boxType);
  // Solves the check below for `right`: left 10, width 20 and borders 2 give 31, and 31 - 10 + 1 -
  // 2 = 20.
  if (right == FitWidth) right = left + items.width + borders - 1;
  if (right - left + 1 - borders < items.width) return cancel(ErrTooLong);
  if (bottom - top + 1 - borders < 1) return cancel(ErrCoordinates);

  const int window = wopen(top, left, bottom, right, boxType, borderAttr, windowAttr);
  if (window == 0) return PickCancelled;
  drawarrows(*_winfo.active);
  if (openFunction) openFunction();
  // The open function may have activated another window, and TPickList works on the active one.
  if (wactiv(window) != Success) return PickCancelled;

  const int chosen = TPickList(items, barAttr).Run(initial);
  wclose();
  // Escaped is recorded after wclose, so that nothing wclose records can replace it.
  return chosen == PickCancelled ? cancel(Escaped) : chosen;
}

}  // namespace plyx
