/*
 * Paints a grid of sample characters, one for each background and foreground pair, and lets the
 * arrow keys move a marker over it. The marker's row is the background and its column the
 * foreground, so the position alone holds the choice. Each turn of the loop repaints the grid
 * before it reads a key, which also wipes the marker from its former cell.
 */
#include "station/setup/color_picker.h"

#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "widgets/widgets.h"

namespace {

constexpr char SampleGlyph = '\x07';
constexpr char MarkerGlyph = '\x08';

// A row for each background, a column for each foreground.
void DrawColors(int markedBackground, int markedForeground) {
  for (int background = plyx::Black; background <= plyx::LightGray; background++) {
    for (int foreground = plyx::Black; foreground <= plyx::White; foreground++) {
      plyx::wprintc(background, foreground, plyx::attrib(foreground, background), SampleGlyph);
    }
  }
  // Drawn last, because it replaces the sample in its cell.
  plyx::wprintc(markedBackground, markedForeground, plyx::NormalAttr, MarkerGlyph);
}

}  // namespace

std::optional<uint8_t> CSelectColorDlg(uint8_t attribute) {
  const TDialogWindow window({7, 30, 16, 47}, " Colors ");
  // With the usual PC layout, 0x1E splits into background 1 and foreground 14. A blink bit gets
  // into neither number, so it is lost on Enter.
  int background = (attribute & plyx::BackgroundBits) >> plyx::BackgroundShift;
  int foreground = attribute & (plyx::ForegroundBits | plyx::IntensityBit);
  while (true) {
    DrawColors(background, foreground);
    const int key = plyx::getxch();
    // A key without a character part is matched by its whole code.
    switch (plyx::keychar(key) != 0 ? plyx::keychar(key) : key) {
      // The marker stops at the edges and does not wrap round.
      case plyx::KeyUp: background = std::max<int>(background - 1, plyx::Black); break;
      case plyx::KeyDown: background = std::min<int>(background + 1, plyx::LightGray); break;
      case plyx::KeyLeft: foreground = std::max<int>(foreground - 1, plyx::Black); break;
      case plyx::KeyRight: foreground = std::min<int>(foreground + 1, plyx::White); break;
      case plyx::KeyEnter: return plyx::attrib(foreground, background);
      case plyx::KeyEsc: return std::nullopt;
      default: break;
    }
  }
}
