/*
 * Draws into screenBuffer and sends the terminal what differs from terminalBuffer, the copy of
 * what it was last given. The drawing routines all write through printc, where cellat drops
 * positions outside the screen. Nothing reaches the terminal until videoupdate runs with a
 * terminal in use and no hold in force. Buffers, cursor and terminal are globals, so there is one
 * screen at a time.
 */
#include "plyx/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plyx/terminal.h"

namespace plyx {

VideoInfo _vinfo;

namespace {

constexpr int CellCount = ScreenRows * ScreenColumns;

struct Cursor {
  int row = 0;
  int col = 0;
  bool visible = true;

  bool operator==(const Cursor &) const = default;
};

std::array<Cell, CellCount> screenBuffer;
std::array<Cell, CellCount> terminalBuffer;  // what the terminal is known to show
Cursor cursor;
Cursor terminalCursor;
std::unique_ptr<TTerminal> ownTerminal;
TTerminal *terminal = nullptr;
// A count rather than a flag, so that holds can nest.
int updateHolds = 0;

Cell *cellat(int row, int col) {
  if (_vinfo.buffer == nullptr || row < 0 || row >= ScreenRows || col < 0 || col >= ScreenColumns) return nullptr;
  return &_vinfo.buffer[row * ScreenColumns + col];
}

int start(TTerminal *device) {
  terminal = device;
  // Buffers and cursors start out equal, so the videoupdate below sends something only if the
  // terminal reports damage.
  screenBuffer.fill({});
  terminalBuffer.fill({});
  cursor = terminalCursor = {};
  _vinfo.buffer = screenBuffer.data();
  videoupdate();
  return _vinfo.type;
}

// Sends a run of cells, row by row because the terminal may be wider than the buffer.
void UpdateTerminal(int offset, int length) {
  while (length > 0) {
    const int col = offset % ScreenColumns;
    // Offset 150 with length 30 becomes 10 cells at row 1, column 70, then 20 cells at row 2,
    // column 0.
    const int count = std::min(length, ScreenColumns - col);
    terminal->Draw(offset / ScreenColumns, col, std::span(screenBuffer).subspan(offset, count));
    offset += count;
    length -= count;
  }
}

void sendchanges() {
  for (int index = 0; index < CellCount; ++index) {
    const int first = index;
    while (index < CellCount && screenBuffer[index] != terminalBuffer[index]) ++index;
    // The run stopped at an equal cell or at the end, so the loop's own increment skips nothing
    // that changed. An empty run draws nothing.
    UpdateTerminal(first, index - first);
  }
}

}  // namespace

TTerminal *activeterminal() { return terminal; }

int videoinit() {
  closevideo();
  ownTerminal = opencurses();
  // The static makes the registration happen once, however often videoinit is called.
  [[maybe_unused]] static const int registered = std::atexit(closevideo);
  return start(ownTerminal.get());
}

int videoinit(TTerminal &device) {
  closevideo();
  return start(&device);
}

void closevideo() {
  // Cleared before the owned terminal is destroyed, so the pointer never dangles. A caller's
  // terminal is merely forgotten.
  terminal = nullptr;
  ownTerminal.reset();
}

void videoupdate() {
  // Tested before TakeDamage, which reports damage only once: asking during a hold would lose the
  // redraw.
  if (terminal == nullptr || updateHolds > 0) return;
  if (terminal->TakeDamage()) {
    UpdateTerminal(0, CellCount);
  } else if (std::memcmp(screenBuffer.data(), terminalBuffer.data(), sizeof screenBuffer) != 0) {
    sendchanges();
  } else if (cursor == terminalCursor) {
    return;
  }
  terminalBuffer = screenBuffer;
  terminalCursor = cursor;
  terminal->Show(cursor.row, cursor.col, cursor.visible);
}

TUpdateHold::TUpdateHold() { ++updateHolds; }
TUpdateHold::~TUpdateHold() { --updateHolds; }

void printc(int row, int col, int attr, int ch) {
  if (Cell *cell = cellat(row, col)) *cell = {static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
}

void prints(int row, int col, int attr, std::string_view text) {
  for (const char ch : text) {
    // From row 3, column 78, "abcd" puts "cd" at the start of row 4. A negative column is passed
    // on as it is, so those characters are clipped until the text reaches column 0.
    printc(row + std::max(col, 0) / ScreenColumns, col < 0 ? col : col % ScreenColumns, attr, ch);
    ++col;
  }
}

void fill_(int top, int left, int bottom, int right, int ch, int attr) {
  for (int row = std::max(top, 0); row <= std::min(bottom, ScreenRows - 1); ++row) {
    for (int col = std::max(left, 0); col <= std::min(right, ScreenColumns - 1); ++col) printc(row, col, attr, ch);
  }
}

void box_(int top, int left, int bottom, int right, int type, int attr) {
  // Any other type would index outside _box_table.
  if (!isboxtype(type)) return;
  const std::string_view pieces = _box_table[type];
  fill_(top, left + 1, top, right - 1, pieces[TopEdge], attr);
  fill_(bottom, left + 1, bottom, right - 1, pieces[BottomEdge], attr);
  fill_(top + 1, left, bottom - 1, left, pieces[LeftEdge], attr);
  fill_(top + 1, right, bottom - 1, right, pieces[RightEdge], attr);
  printc(top, left, attr, pieces[TopLeftCorner]);
  printc(top, right, attr, pieces[TopRightCorner]);
  printc(bottom, left, attr, pieces[BottomLeftCorner]);
  printc(bottom, right, attr, pieces[BottomRightCorner]);
}

void cclrscrn(int attr) {
  fill_(0, 0, ScreenRows - 1, ScreenColumns - 1, ' ', attr);
  gotoxy_(0, 0);
}

Cell readcell(int row, int col) {
  const Cell *cell = cellat(row, col);
  return cell != nullptr ? *cell : Cell{};
}

void gotoxy_(int row, int col) {
  // Unlike drawn cells, the cursor is moved to the nearest edge, so Show gets a position on the
  // screen.
  cursor.row = std::clamp(row, 0, ScreenRows - 1);
  cursor.col = std::clamp(col, 0, ScreenColumns - 1);
}

void readcur(int *row, int *col) {
  *row = cursor.row;
  *col = cursor.col;
}

void hidecur() { cursor.visible = false; }
void showcur() { cursor.visible = true; }

}  // namespace plyx
