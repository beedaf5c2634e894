// Writing into the active window. Row 0, column 0 is the first cell inside the border. Without a window everything
// here returns ErrNoWindow.
#pragma once

#include <string_view>

#include "plyx/errors.h"
#include "vesk_api/support/format.h"

namespace plyx {

enum ScrollDirection : int { ScrollDown = 0, ScrollUp = 1 };

// True for a position outside the interior.
bool wchkrow(int row);
bool wchkcol(int col);
bool wchkcoord(int row, int col);

// Positioned writes: every byte is a picture, and the cursor stays.
ErrorCode wprintc(int row, int col, int attr, int ch);
// Writes what fits on the row; ErrTooLong if that was not all.
ErrorCode wprints(int row, int col, int attr, std::string_view text);
// Writes nothing if the text does not fit.
ErrorCode wcenters(int row, int attr, std::string_view text);

// Lines of box characters, joined to lines of the same type and to the border. They stop at the interior's edge.
ErrorCode whline(int row, int col, int count, int boxType, int attr);
ErrorCode wvline(int row, int col, int count, int boxType, int attr);

ErrorCode wgotoxy(int row, int col);
ErrorCode wreadcur(int *row, int *col);
ErrorCode wtextattr(int attr);

// Writes at the cursor in the text attribute, obeys BEL, BS, TAB, LF and CR, wraps and scrolls.
ErrorCode wputc(int ch);
ErrorCode wdupc(int ch, int count);
// Like wputc, and obeys these codes after ESC, so control bytes must be taken out of a stranger's text first:
//   + -       attribute one up, one down    A a, F a, B a   attribute, foreground, background from byte a
//   I L X     flip intensity, blink, colours    R r, C c    cursor to row r, column c
//   D ch n    ch, n times                   EL ES EW        clear to end of row, to end of window, the window
ErrorCode wputs(std::string_view text);

template <typename... Args>
ErrorCode wprintf(std::string_view format, const Args &...args) {
  return wputs(Format(format, args...));
}

// Clear the interior and home the cursor; wclear in the window's own attribute.
ErrorCode wcclear(int attr);
ErrorCode wclear();
// Clear from the cursor on, in the text attribute.
ErrorCode wclreol();
ErrorCode wclreos();

// Moves the interior by `count` lines and updates the terminal.
ErrorCode wscroll(int count, int direction);

}  // namespace plyx
