// The stack of windows. The top one is active, and every operation whose name begins with w works on it. Each window
// keeps the cells that it covers, so closing it restores the screen exactly.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "plyx/errors.h"
#include "plyx/field.h"
#include "plyx/help.h"
#include "plyx/menu.h"
#include "plyx/video.h"

namespace plyx {

enum TitlePosition : int { TitleLeft = 1, TitleCenter = 2, TitleRight = 3 };

struct SavedRectangle {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<Cell> cells;  // row by row
};

struct WindowRecord {
  int handle = 0;
  int top = 0, left = 0, bottom = 0, right = 0;  // the outline on the screen, border included
  int boxType = BoxNone;
  int borderWidth = 0;
  int borderAttr = 0, windowAttr = 0, textAttr = 0;
  int cursorRow = 0, cursorCol = 0;  // on the screen

  std::optional<std::string_view> title;
  int titlePos = 0, titleAttr = 0;
  std::optional<int> shadowAttr;

  SavedRectangle savedCells;
  std::vector<Cell> shadowCells;
  std::vector<FormRecord> forms;  // begun and not yet read, oldest first

  // The interior.
  int FirstRow() const { return top + borderWidth; }
  int FirstCol() const { return left + borderWidth; }
  int LastRow() const { return bottom - borderWidth; }
  int LastCol() const { return right - borderWidth; }
  int Rows() const { return LastRow() - FirstRow() + 1; }
  int Columns() const { return LastCol() - FirstCol() + 1; }
};

struct WindowInfo {
  std::vector<std::unique_ptr<WindowRecord>> windows;  // from the bottom up
  WindowRecord *active = nullptr;
  int lastHandle = 0;

  std::vector<std::unique_ptr<MenuRecord>> menuTrees;  // defined and not yet finished, oldest first
  MenuRecord *menuRoot = nullptr;                      // the newest of them
  MenuRecord *menuCurrent = nullptr;                   // the menu being defined or run
  int menuDepth = 0;                                   // definitions begun and not ended
  int itemDepth = 0;                                   // the depth at which the last item was added

  HelpRecord *helpRecord = nullptr;
  int helpCategory = 0;

  ErrorCode errorCode = Success;
  bool escEnabled = true;  // Esc ends forms, root menus and pick lists
  int pickLimit = 500;     // most entries in the file picker
  int tabWidth = 8;
  char fillChar = ' ';
};
extern WindowInfo _winfo;

// Notes an operation's result in _winfo and returns it.
inline ErrorCode wresult(ErrorCode code) { return _winfo.errorCode = code; }

constexpr int borderwidth(int boxType) { return boxType == BoxNone ? 0 : 1; }

// Returns the new window's handle, which is never given out again; 0 for a bad box type, or an outline that is too
// small or not wholly on the screen.
int wopen(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr);
ErrorCode wclose();
ErrorCode wcloseall();

// Brings a window to the top.
ErrorCode wactiv(int handle);
// The active window's handle, or 0.
int whandle();
WindowRecord *wfindrec(int handle);

// Writes a title on the top border, cut to fit; std::nullopt removes it.
ErrorCode wtitle(std::optional<std::string_view> title, int position, int attr);
// Casts a shadow two columns to the right and one row below, as far as the screen goes.
ErrorCode wshadow(int attr);
ErrorCode wshadoff();

SavedRectangle wsave(int top, int left, int bottom, int right);
void wrestore(const SavedRectangle &saved);

// Whether Esc ends a form, root menu or pick list now. It always does once the keyboard has closed.
bool wescapes();

}  // namespace plyx
