/*
 * Interprets session output one byte at a time and draws it in the active window. A plain byte is
 * drawn at once. After ESC and '[' the bytes go through Collect, which gathers decimal parameters
 * until a byte that is neither digit nor semicolon arrives, and Execute then runs that byte as the
 * command. The text attribute outlives the sequence, so colors build on one another until a reset.
 * An answer to a query is only handed back through Put; the caller has to deliver it.
 */
#include "comm/ansi_display.h"

#include <algorithm>
#include <span>
#include <utility>

#include "plyx/output.h"
#include "plyx/video.h"
#include "vesk_api/support/text.h"

namespace {

using namespace plyx;

constexpr char Escape = '\x1B';
constexpr int LargestParam = 9999;
constexpr int WholeScreen = 2;
constexpr int CursorQuery = 6;
constexpr std::string_view CursorReport = "\x1B[0;0h";

enum Rendition { Reset = 0, Bold = 1, Blink = 5, FirstForeground = 30, FirstBackground = 40 };

// By the last digit of the parameter.
constexpr std::array Foregrounds{Black, Red, Green, Yellow, Blue, Magenta, Cyan, LightGray, Black, Brown};
constexpr std::array Backgrounds{Black, Red, Green, Brown, Blue, Magenta, Cyan, LightGray, Black, Brown};

// Only one aspect changes per parameter: 33 splits into 30 and 3, so it replaces the foreground
// with Foregrounds[3] and keeps background and blink. An unknown parameter leaves the attribute as
// it was.
int WithRendition(int attribute, int rendition) {
  if (rendition == Reset) return NormalAttr;
  if (rendition == Bold) return attribute | IntensityBit;
  if (rendition == Blink) return attribute | BlinkBit;
  const int color = rendition % 10;
  if (rendition - color == FirstForeground) return (attribute & ~ForegroundBits) | Foregrounds[color];
  if (rendition - color == FirstBackground) return (attribute & ~BackgroundBits) | attrib(Black, Backgrounds[color]);
  return attribute;
}

void MoveCursorBy(int rows, int columns) {
  int row = 0;
  int column = 0;
  wreadcur(&row, &column);
  wgotoxy(row + rows, column + columns);
}

}  // namespace

std::string_view TAnsiDisplay::Put(char byte) {
  // LastByte is updated on every byte, inside sequences too, so a new ESC [ restarts collection
  // even when the previous sequence was cut short.
  if (std::exchange(LastByte, byte) == Escape && byte == '[') {
    InSequence = true;
    Params = {};
    ParamCount = 0;
  } else if (InSequence) {
    return Collect(byte);
  } else if (byte == '\f') {
    wclear();
    videoupdate();
  } else if (byte != Escape) {
    wputc(static_cast<uint8_t>(byte));
  }
  return {};
}

std::string_view TAnsiDisplay::Collect(char byte) {
  if (byte == ';') {
    // The count may run past the array; the test before the store below and the clamp in SetColors
    // keep the access in range.
    ++ParamCount;
  } else if (!IsDigit(byte)) {
    InSequence = false;
    return Execute(byte);
  } else if (ParamCount < ParamLimit) {
    // Clamping after every digit keeps a long run of digits from overflowing: 9999 followed by 9
    // gives 99999, which becomes 9999 again.
    Params[ParamCount] = std::min(Params[ParamCount] * 10 + (byte - '0'), LargestParam);
  }
  return {};
}

std::string_view TAnsiDisplay::Execute(char command) {
  // A missing or zero parameter counts as 1, so ESC [ A moves up one row.
  const int first = std::max(Params[0], 1);
  switch (command) {
    case 'm': SetColors(); break;
    case 'A': MoveCursorBy(-first, 0); break;
    case 'B': MoveCursorBy(first, 0); break;
    case 'C': MoveCursorBy(0, first); break;
    case 'D': MoveCursorBy(0, -first); break;
    case 'H':
    // The sequence counts from 1 and the window from 0: "5;10H" goes to row 4, column 9.
    case 'f': wgotoxy(first - 1, std::max(Params[1], 1) - 1); break;
    case 'J':
      if (first == WholeScreen) wclear();
      break;
    case 'K': wclreol(); break;
    case 'n':
      if (first == CursorQuery) return CursorReport;
      break;
    default: break;
  }
  return {};
}

void TAnsiDisplay::SetColors() {
  // ParamCount is the index of the last parameter, hence the + 1. "1;33m" applies 1 and then 33,
  // while a bare "m" applies the single 0 left by Put, a reset.
  for (const int rendition : std::span(Params).first(std::min(ParamCount + 1, ParamLimit))) {
    TextAttribute = WithRendition(TextAttribute, rendition);
  }
  wtextattr(TextAttribute);
}
