/*
 * Keeps the windows as a stack of records, each holding the cells that its outline and its shadow
 * cover. Those cells were saved in stacking order, so they are put back from the top down: wclose
 * does it for the top window, wactiv for the chosen window and all above it. After each change of
 * the stack followstack sets the active window and moves the cursor to the place stored in its
 * record. Results go through wresult into _winfo.
 */
#include "plyx/window.h"

#include <algorithm>

#include "plyx/keyboard.h"

namespace plyx {

WindowInfo _winfo;

namespace {

constexpr int ShadowWidth = 2;

auto findwindow(int handle) {
  return std::ranges::find_if(_winfo.windows, [handle](const auto &window) { return window->handle == handle; });
}

void followstack() {
  // The plain pointer stays good while the vector grows, since each record has its own allocation.
  _winfo.active = _winfo.windows.empty() ? nullptr : _winfo.windows.back().get();
  if (_winfo.active != nullptr) gotoxy_(_winfo.active->cursorRow, _winfo.active->cursorCol);
}

void drawborder(const WindowRecord &window) {
  if (window.borderWidth == 0) return;
  box_(window.top, window.left, window.bottom, window.right, window.boxType, window.borderAttr);
}

template <typename Visit>
void foreachshadowcell(const WindowRecord &window, Visit visit) {
  // The order of visits matters: castshadow appends cells in it and liftshadow reads them back in
  // it. For rows 2 to 4 and columns 5 to 10, it is columns 11 and 12 of rows 3 and 4, then columns
  // 7 to 12 of row 5.
  for (int row = window.top + 1; row <= window.bottom; ++row) {
    for (int col = window.right + 1; col <= window.right + ShadowWidth; ++col) visit(row, col);
  }
  for (int col = window.left + ShadowWidth; col <= window.right + ShadowWidth; ++col) visit(window.bottom + 1, col);
}

void castshadow(WindowRecord &window) {
  if (!window.shadowAttr) return;
  foreachshadowcell(window, [&](int row, int col) {
    // Positions off the screen are stored as blanks, not skipped, so the count still matches when
    // the shadow is lifted.
    const Cell cell = window.shadowCells.emplace_back(readcell(row, col));
    printc(row, col, *window.shadowAttr | (cell.attr & BlinkBit), cell.ch);
  });
}

void liftshadow(WindowRecord &window) {
  if (!window.shadowAttr) return;
  auto cell = window.shadowCells.begin();
  foreachshadowcell(window, [&](int row, int col) {
    printc(row, col, cell->attr, cell->ch);
    ++cell;
  });
  window.shadowCells.clear();
}

// Takes the topmost window off the screen, keeping its picture where it kept what lay beneath; again, puts it back.
void swapwithscreen(WindowRecord &window) {
  // The picture must be read before wrestore overwrites it. Between the two passes of wactiv
  // savedCells holds the window's own picture; at other times it holds what lies beneath.
  SavedRectangle shown = wsave(window.top, window.left, window.bottom, window.right);
  wrestore(window.savedCells);
  window.savedCells = std::move(shown);
}

int titleoffset(int position, int width, int length) {
  const int spare = width - length;
  if (position == TitleLeft) return spare >= 3 ? 1 : 0;
  if (position == TitleCenter) return spare >= 2 ? width / 2 - length / 2 : 0;
  // A title of 5 in a width of 20 starts at 1 on the left, at 8 in the centre and at 14 on the
  // right, one column short of the end. Any other position counts as right.
  return spare > 2 ? spare - 1 : std::max(spare, 0);
}

}  // namespace

int wopen(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr) {
  const int border = borderwidth(boxType);
  const bool onScreen = top >= 0 && left >= 0 && bottom < ScreenRows && right < ScreenColumns;
  // A bordered window may be as small as two by two. It then has no interior, and fill_ draws
  // nothing there.
  const bool fits = onScreen && bottom >= top + border && right >= left + border;
  if (wresult(!isboxtype(boxType) ? ErrBoxType : fits ? Success : ErrCoordinates) != Success) return 0;

  WindowRecord &window = *_winfo.windows.emplace_back(std::make_unique<WindowRecord>());
  // Counting starts at 1, which leaves 0 free to mean failure.
  window.handle = ++_winfo.lastHandle;
  window.top = top;
  window.left = left;
  window.bottom = bottom;
  window.right = right;
  window.boxType = boxType;
  window.borderWidth = border;
  window.borderAttr = mapattr(borderAttr);
  window.windowAttr = window.textAttr = mapattr(windowAttr);
  window.cursorRow = window.FirstRow();
  window.cursorCol = window.FirstCol();
  // Saved before the border and interior are drawn, or closing would bring back the window itself.
  window.savedCells = wsave(top, left, bottom, right);

  drawborder(window);
  fill_(window.FirstRow(), window.FirstCol(), window.LastRow(), window.LastCol(), _winfo.fillChar, window.windowAttr);
  followstack();
  return window.handle;
}

ErrorCode wclose() {
  // The shadow's cells live in the record, so they go back before it is destroyed. This call also
  // catches an empty stack.
  if (wshadoff() != Success) return _winfo.errorCode;
  wrestore(_winfo.active->savedCells);
  _winfo.windows.pop_back();
  followstack();
  videoupdate();
  return wresult(Success);
}

ErrorCode wcloseall() {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  while (_winfo.active != nullptr) wclose();
  return wresult(Success);
}

// The window and all above it are taken off the screen from the top down, and laid back in their new order.
ErrorCode wactiv(int handle) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  if (_winfo.active->handle == handle) return wresult(Success);
  const auto raised = findwindow(handle);
  const auto end = _winfo.windows.end();
  if (raised == end) return wresult(ErrNotFound);

  std::for_each(std::reverse_iterator(end), std::reverse_iterator(raised), [](auto &window) {
    // Lifting keeps shadowAttr, so castshadow can cast the shadow again over whatever then lies
    // beneath.
    liftshadow(*window);
    swapwithscreen(*window);
  });
  // Raising 2 in the stack 1, 2, 3, 4 gives 1, 3, 4, 2; raised then points at 3, the first to be
  // laid back.
  std::rotate(raised, raised + 1, end);
  std::for_each(raised, end, [](auto &window) {
    swapwithscreen(*window);
    castshadow(*window);
  });
  followstack();
  return wresult(Success);
}

int whandle() {
  wresult(_winfo.active != nullptr ? Success : ErrNoWindow);
  return _winfo.active != nullptr ? _winfo.active->handle : 0;
}

WindowRecord *wfindrec(int handle) {
  const auto found = findwindow(handle);
  return found != _winfo.windows.end() ? found->get() : nullptr;
}

ErrorCode wtitle(std::optional<std::string_view> title, int position, int attr) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  WindowRecord &window = *_winfo.active;
  // A fresh border wipes out the old title, which may be longer than the new one.
  if (!title || window.title) drawborder(window);
  // Only a view is kept, so the caller's text must live as long as anyone reads it here.
  window.title = title;
  window.titlePos = position;
  window.titleAttr = mapattr(attr);
  if (title && window.borderWidth != 0) {
    const std::string_view shown = title->substr(0, window.Columns());
    const int offset = titleoffset(position, window.Columns(), static_cast<int>(shown.size()));
    prints(window.top, window.FirstCol() + offset, window.titleAttr, shown);
  }
  return wresult(Success);
}

ErrorCode wshadow(int attr) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  // A second cast would save cells already in shadow as if they were the covered ones, so an
  // existing shadow keeps its attribute.
  if (!_winfo.active->shadowAttr) {
    _winfo.active->shadowAttr = mapattr(attr);
    castshadow(*_winfo.active);
  }
  return wresult(Success);
}

ErrorCode wshadoff() {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  liftshadow(*_winfo.active);
  // Reset last, because liftshadow does nothing without an attribute.
  _winfo.active->shadowAttr.reset();
  return wresult(Success);
}

SavedRectangle wsave(int top, int left, int bottom, int right) {
  SavedRectangle saved{top, left, bottom, right, {}};
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) saved.cells.push_back(readcell(row, col));
  }
  return saved;
}

void wrestore(const SavedRectangle &saved) {
  const int width = saved.right - saved.left + 1;
  for (int index = 0; const Cell cell : saved.cells) {
    // With a width of 4, index 6 is the cell one row down and two columns in.
    printc(saved.top + index / width, saved.left + index % width, cell.attr, cell.ch);
    ++index;
  }
}

bool wescapes() { return _winfo.escEnabled || kbclosed(); }

}  // namespace plyx
