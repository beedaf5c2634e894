/*
 * Writes text and control characters into the active window and keeps its cursor. Callers count
 * from the interior's first cell, while the window record holds the cursor in screen coordinates,
 * so positions are converted on the way in and out. Positioned writes check the position and print
 * straight to the row; cursor writes go byte by byte through `put`, which wraps and scrolls. wputs
 * also obeys escape codes, by calling the same functions that callers use.
 */
#include "plyx/output.h"

#include <algorithm>

#include "plyx/text.h"
#include "plyx/window.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

constexpr char Escape = '\x1B';

void movecursor(WindowRecord &window, int screenRow, int screenCol) {
  window.cursorRow = screenRow;
  window.cursorCol = screenCol;
  gotoxy_(screenRow, screenCol);
}

void put(WindowRecord &window, char ch) {
  if (window.Rows() == 0 || window.Columns() == 0) return;
  int row = window.cursorRow;
  int col = window.cursorCol;
  switch (ch) {
    case '\a': break;
    case '\b':
      // Back from the first column goes to the end of the row above, or on the first row to the
      // end of that same row. Nothing is erased.
      if (--col < window.FirstCol()) {
        col = window.LastCol();
        row = std::max(row - 1, window.FirstRow());
      }
      break;
    // Tab stops count from the interior's left edge, not the screen's.
    case '\t': col = window.FirstCol() + tabstop(col - window.FirstCol(), _winfo.tabWidth); break;
    case '\n': ++row; [[fallthrough]];
    case '\r': col = window.FirstCol(); break;
    default: printc(row, col++, window.textAttr, ch);
  }
  if (col > window.LastCol()) {
    col = window.FirstCol();
    ++row;
  }
  // The cursor is kept inside before the scroll, while `row` still tells that it went past the
  // end. wscroll acts on the active window, so `window` must be that one.
  movecursor(window, std::min(row, window.LastRow()), col);
  if (row > window.LastRow()) wscroll(1, ScrollUp);
}

// The bytes that an escape code takes after the ESC; 0 when the letter is no code.
size_t codelength(char letter) {
  if (Contains("+-ILX", letter)) return 1;
  if (Contains("ABFCRE", letter)) return 2;
  // D takes three bytes: the letter, the character and the count.
  return letter == 'D' ? 3 : 0;
}

int changedattr(int attr, char letter, int argument) {
  switch (letter) {
    case '+': return attr + 1;
    case '-': return attr - 1;
    case 'A': return argument;
    case 'B': return (attr & ~BackgroundBits) | (argument & BackgroundBits);
    case 'F': return (attr & ~ForegroundBits) | (argument & ForegroundBits);
    case 'I': return attr ^ IntensityBit;
    case 'L': return attr ^ BlinkBit;
    default: return revsattr(attr);
  }
}

void obeycode(const WindowRecord &window, std::string_view code) {
  // Unsigned, so that byte 200 means 200 and not -56. In a one-byte code this is the letter
  // itself, and changedattr makes no use of it.
  const int argument = static_cast<uint8_t>(code.back());
  switch (code[0]) {
    case 'C': wgotoxy(window.cursorRow - window.FirstRow(), argument); break;
    case 'R': wgotoxy(argument, window.cursorCol - window.FirstCol()); break;
    case 'D': wdupc(code[1], argument); break;
    case 'E':
      if (argument == 'L') wclreol();
      if (argument == 'S') wclreos();
      if (argument == 'W') wclear();
      break;
    default: wtextattr(changedattr(window.textAttr, code[0], argument));
  }
}

ErrorCode checkposition(int row, int col) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  return wresult(wchkcoord(row, col) ? ErrCoordinates : Success);
}

// Runs an operation that cannot fail once there is a window.
template <typename Operation>
ErrorCode onwindow(Operation operation) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  operation(*_winfo.active);
  // This replaces whatever nested calls recorded: wputs reports Success even if a cursor code in
  // its text was out of range.
  return wresult(Success);
}

}  // namespace

// Without a window every position counts as outside.
bool wchkrow(int row) { return _winfo.active == nullptr || row < 0 || row >= _winfo.active->Rows(); }
bool wchkcol(int col) { return _winfo.active == nullptr || col < 0 || col >= _winfo.active->Columns(); }
bool wchkcoord(int row, int col) { return wchkrow(row) || wchkcol(col); }

ErrorCode wprintc(int row, int col, int attr, int ch) {
  const char picture = static_cast<char>(ch);
  return wprints(row, col, attr, {&picture, 1});
}

ErrorCode wprints(int row, int col, int attr, std::string_view text) {
  if (checkposition(row, col) != Success) return _winfo.errorCode;
  const WindowRecord &window = *_winfo.active;
  // The check above has made sure that `col` lies inside. In 10 columns, five characters at column
  // 7 are cut to three, and the result is ErrTooLong.
  const std::string_view shown = text.substr(0, window.Columns() - col);
  prints(window.FirstRow() + row, window.FirstCol() + col, mapattr(attr), shown);
  return wresult(shown.size() < text.size() ? ErrTooLong : Success);
}

ErrorCode wcenters(int row, int attr, std::string_view text) {
  if (checkposition(row, 0) != Success) return _winfo.errorCode;
  const int width = _winfo.active->Columns();
  if (std::ssize(text) > width) return wresult(ErrTooLong);
  // Both halves round down: 3 characters in 10 columns start at 5 - 1 = 4.
  return wprints(row, width / 2 - static_cast<int>(text.size()) / 2, attr, text);
}

ErrorCode wgotoxy(int row, int col) {
  if (checkposition(row, col) != Success) return _winfo.errorCode;
  movecursor(*_winfo.active, _winfo.active->FirstRow() + row, _winfo.active->FirstCol() + col);
  return Success;
}

ErrorCode wreadcur(int *row, int *col) {
  return onwindow([&](const WindowRecord &window) {
    *row = window.cursorRow - window.FirstRow();
    *col = window.cursorCol - window.FirstCol();
  });
}

ErrorCode wtextattr(int attr) {
  return onwindow([&](WindowRecord &window) { window.textAttr = static_cast<uint8_t>(mapattr(attr)); });
}

ErrorCode wputc(int ch) { return wdupc(ch, 1); }

ErrorCode wdupc(int ch, int count) {
  return onwindow([&](WindowRecord &window) {
    for (int i = 0; i < count; ++i) put(window, static_cast<char>(ch));
  });
}

ErrorCode wputs(std::string_view text) {
  return onwindow([&](WindowRecord &window) {
    while (!text.empty()) {
      const char ch = text.front();
      text.remove_prefix(1);
      if (ch != Escape) {
        put(window, ch);
        continue;
      }
      // A letter that is no code has length 0: the ESC is dropped and the letter is printed in the
      // next round. A code cut short by the end of the text is dropped whole.
      const size_t length = text.empty() ? 0 : codelength(text.front());
      if (length > text.size()) break;
      if (length > 0) obeycode(window, text.substr(0, length));
      text.remove_prefix(length);
    }
    gotoxy_(window.cursorRow, window.cursorCol);
  });
}

ErrorCode wcclear(int attr) {
  return onwindow([&](WindowRecord &window) {
    fill_(window.FirstRow(), window.FirstCol(), window.LastRow(), window.LastCol(), _winfo.fillChar, mapattr(attr));
    movecursor(window, window.FirstRow(), window.FirstCol());
  });
}

ErrorCode wclear() {
  return onwindow([](const WindowRecord &window) { wcclear(window.windowAttr); });
}

ErrorCode wclreol() {
  return onwindow([](const WindowRecord &window) {
    const int lastRow = std::min(window.cursorRow, window.LastRow());
    fill_(window.cursorRow, window.cursorCol, lastRow, window.LastCol(), _winfo.fillChar, window.textAttr);
  });
}

ErrorCode wclreos() {
  return onwindow([](const WindowRecord &window) {
    wclreol();
    fill_(window.cursorRow + 1, window.FirstCol(), window.LastRow(), window.LastCol(), _winfo.fillChar,
          window.textAttr);
  });
}

ErrorCode wscroll(int count, int direction) {
  return onwindow([&](const WindowRecord &window) {
    // With rows 3 to 12 and two lines up, `shift` is -2: rows 5 to 12 are saved, the interior is
    // blanked, and the copy returns to rows 3 to 10, leaving 11 and 12 blank. The clamp keeps the
    // shift within the window's height.
    const int lines = std::clamp(count, 0, window.Rows());
    const int shift = direction == ScrollUp ? -lines : lines;
    SavedRectangle kept = wsave(window.FirstRow() + std::max(-shift, 0), window.FirstCol(),
                                window.LastRow() - std::max(shift, 0), window.LastCol());
    kept.top += shift;
    kept.bottom += shift;
    fill_(window.FirstRow(), window.FirstCol(), window.LastRow(), window.LastCol(), ' ', window.windowAttr);
    wrestore(kept);
    videoupdate();
  });
}

}  // namespace plyx
