// The off-screen buffer and the drawing primitives, in absolute screen coordinates. Whatever falls outside the screen
// is clipped, and nothing is drawn before videoinit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "plyx/colors.h"

namespace plyx {

class TTerminal;

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;
constexpr int ColorVideo = 11;  // the only video type there is

struct Cell {
  uint8_t ch = ' ';  // code page 437
  uint8_t attr = NormalAttr;

  bool operator==(const Cell &) const = default;
};

struct VideoInfo {
  Cell *buffer = nullptr;  // row by row; null before videoinit
  int type = ColorVideo;
  int rows = ScreenRows;
  int columns = ScreenColumns;
};
extern VideoInfo _vinfo;

enum BoxType : int { BoxSingle, BoxDouble, BoxDoubleSides, BoxDoubleTop, BoxBlocks, BoxNone, BoxTypeCount };

// A tee is named for the edge on which it lies.
enum BoxPiece : int {
  TopLeftCorner,
  TopEdge,
  TopRightCorner,
  LeftEdge,
  RightEdge,
  BottomLeftCorner,
  BottomEdge,
  BottomRightCorner,
  Cross,
  LeftTee,
  RightTee,
  TopTee,
  BottomTee,
};

// Indexed by BoxType, then by BoxPiece.
inline constexpr std::array<std::string_view, BoxTypeCount> _box_table{
    "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9\xC5\xC3\xB4\xC2\xC1", "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC\xCE\xCC\xB9\xCB\xCA",
    "\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD\xD7\xC7\xB6\xD2\xD0", "\xD5\xCD\xB8\xB3\xB3\xD4\xCD\xBE\xD8\xC6\xB5\xD1\xCF",
    "\xDC\xDC\xDC\xDD\xDE\xDF\xDF\xDF\xDD\xDD\xDD\xDD\xDD", "             "};

constexpr bool isboxtype(int type) { return type >= 0 && type < BoxTypeCount; }

constexpr char GlyphUpArrow = '\x18';
constexpr char GlyphDownArrow = '\x19';
constexpr char GlyphLowerHalf = '\xDC';
constexpr char GlyphUpperHalf = '\xDF';
constexpr char GlyphMiddleDot = '\xFA';

// Blanks the buffer and takes over the program's terminal. If that cannot be used (TERM is unknown, say), the kit
// draws into memory only and kbclosed() is true. Returns the video type.
int videoinit();
// The same on a terminal of the caller's, which must live until closevideo.
int videoinit(TTerminal &terminal);
// Gives the terminal back as it was found. Later drawing changes memory only.
void closevideo();

// Carries the changed cells and the cursor to the terminal; costs no system call when nothing changed.
void videoupdate();

// While one exists videoupdate does nothing, not even for a window that scrolls: for those who pace their own updates.
// Do not wait for keys under it.
class TUpdateHold {
 public:
  TUpdateHold();
  ~TUpdateHold();
  TUpdateHold(const TUpdateHold &) = delete;
  TUpdateHold &operator=(const TUpdateHold &) = delete;
};

void printc(int row, int col, int attr, int ch);
// Goes on at the start of the next row when it passes the right edge.
void prints(int row, int col, int attr, std::string_view text);
void fill_(int top, int left, int bottom, int right, int ch, int attr);
void box_(int top, int left, int bottom, int right, int type, int attr);
// Blanks the screen and homes the cursor.
void cclrscrn(int attr);
// A blank for a position outside the screen.
Cell readcell(int row, int col);

void gotoxy_(int row, int col);
void readcur(int *row, int *col);
void hidecur();
void showcur();

inline int vidtype() { return ColorVideo; }
inline int vidmode() { return ColorVideo; }

// A terminal chooses the shape of its own cursor, and all output goes through the buffer, so these have no effect.
inline void setcursz(int /*start*/, int /*end*/) {}
inline void getcursz(int *start, int *end) { *start = *end = 0; }
inline void smcursor() {}
inline void lgcursor() {}
inline int putchat(int ch, int /*attr*/) { return ch; }

}  // namespace plyx
