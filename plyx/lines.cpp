// Lines that join what they meet.
#include <algorithm>

#include "plyx/output.h"
#include "plyx/window.h"

namespace plyx {
namespace {

using Reaching = std::array<BoxPiece, 7>;
constexpr Reaching ReachingDown{LeftEdge, TopTee, TopLeftCorner, TopRightCorner, LeftTee, RightTee, Cross};
constexpr Reaching ReachingUp{LeftEdge, BottomTee, BottomLeftCorner, BottomRightCorner, LeftTee, RightTee, Cross};
constexpr Reaching ReachingRight{TopEdge, LeftTee, BottomLeftCorner, TopLeftCorner, TopTee, BottomTee, Cross};
constexpr Reaching ReachingLeft{TopEdge, RightTee, BottomRightCorner, TopRightCorner, TopTee, BottomTee, Cross};

// The pieces for the first cell of a line, the middle ones and the last.
using Joints = std::array<BoxPiece, 3>;

// "Before" and "after" are the line's two sides: above and below, or left and right.
struct Direction {
  int rowStep, colStep;
  BoxPiece stroke, crossingStroke;
  Reaching fromBefore, fromAfter;
  Joints both, beforeOnly, afterOnly;
};

constexpr Direction Horizontal{.rowStep = 0,
                               .colStep = 1,
                               .stroke = TopEdge,
                               .crossingStroke = LeftEdge,
                               .fromBefore = ReachingDown,
                               .fromAfter = ReachingUp,
                               .both = {LeftTee, Cross, RightTee},
                               .beforeOnly = {BottomLeftCorner, BottomTee, BottomRightCorner},
                               .afterOnly = {TopLeftCorner, TopTee, TopRightCorner}};
constexpr Direction Vertical{.rowStep = 1,
                             .colStep = 0,
                             .stroke = LeftEdge,
                             .crossingStroke = TopEdge,
                             .fromBefore = ReachingRight,
                             .fromAfter = ReachingLeft,
                             .both = {TopTee, Cross, BottomTee},
                             .beforeOnly = {TopRightCorner, RightTee, BottomRightCorner},
                             .afterOnly = {TopLeftCorner, LeftTee, BottomLeftCorner}};

struct Line {
  const WindowRecord &window;
  const Direction &direction;
  std::string_view pieces;
  int attr;

  bool Reaches(int row, int col, const Reaching &reaching) const {
    const auto ch = static_cast<char>(readcell(window.FirstRow() + row, window.FirstCol() + col).ch);
    return std::ranges::any_of(reaching, [&](BoxPiece piece) { return pieces[piece] == ch; });
  }

  BoxPiece Joint(int row, int col, int place) const {
    const bool before = Reaches(row - direction.colStep, col - direction.rowStep, direction.fromBefore);
    const bool after = Reaches(row + direction.colStep, col + direction.rowStep, direction.fromAfter);
    if (before) return (after ? direction.both : direction.beforeOnly)[place];
    return after ? direction.afterOnly[place] : direction.stroke;
  }

  // Puts a tee on the cell one step back (-1) or on (1), if that is a border of the same stroke.
  bool JoinBorder(int row, int col, int steps) const {
    row += steps * direction.rowStep;
    col += steps * direction.colStep;
    const bool sameStroke = pieces[direction.crossingStroke] == _box_table[window.boxType][direction.crossingStroke];
    if (window.borderWidth == 0 || !sameStroke || !wchkcoord(row, col)) return false;
    const BoxPiece tee = steps < 0 ? direction.both.front() : direction.both.back();
    printc(window.FirstRow() + row, window.FirstCol() + col, mapattr(attr), pieces[tee]);
    return true;
  }
};

ErrorCode drawline(const Direction &direction, int row, int col, int count, int boxType, int attr) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  if (!isboxtype(boxType)) return wresult(ErrBoxType);
  const Line line{*_winfo.active, direction, _box_table[boxType], attr};
  for (int i = 0; i < count; ++i, row += direction.rowStep, col += direction.colStep) {
    if (wchkcoord(row, col)) return wresult(ErrCoordinates);
    const int place = i == 0 ? 0 : i < count - 1 ? 1 : 2;
    const bool joinedStart = line.JoinBorder(row, col, -1);
    const bool joinedEnd = line.JoinBorder(row, col, 1);
    wprintc(row, col, attr, line.pieces[joinedStart || joinedEnd ? direction.stroke : line.Joint(row, col, place)]);
  }
  return wresult(Success);
}

}  // namespace

ErrorCode whline(int row, int col, int count, int boxType, int attr) {
  return drawline(Horizontal, row, col, count, boxType, attr);
}

ErrorCode wvline(int row, int col, int count, int boxType, int attr) {
  return drawline(Vertical, row, col, count, boxType, attr);
}

}  // namespace plyx
