#include "station/console/pane.h"

#include "plyx/output.h"
#include "plyx/window.h"
#include "station/console/screen.h"
#include "vesk_api/support/text.h"

using namespace plyx;

TPane::TPane(const TArea &area, int attr, size_t width) : Width(width) {
  if (HasConsole()) Window = wopen(area.Top, area.Left, area.Bottom, area.Right, BoxNone, attr, attr);
  RefreshConsole();
}

TPane::~TPane() {
  if (Activate()) wclose();
}

void TPane::StartAtBottom() {
  if (Activate()) wgotoxy(_winfo.active->Rows() - 1, 0);
}

void TPane::NewLine(std::string_view text) {
  if (!Activate()) return;
  {
    const TUpdateHold hold;
    wputc('\n');
  }
  Show(text);
}

void TPane::Rewrite(std::string_view text) {
  if (!Activate()) return;
  wclreol();
  Show(text);
}

void TPane::Clear() {
  if (!Activate()) return;
  wclear();
  RefreshConsole();
}

bool TPane::Activate() const { return Opened() && wactiv(Window) == Success; }

// The cursor stays at the start of the line, so that a line as wide as the window does not wrap.
void TPane::Show(std::string_view text) const {
  int row = 0, column = 0;
  wreadcur(&row, &column);
  wprints(row, 0, _winfo.active->textAttr, ReplaceControls(text.substr(0, Width), ' '));
  RefreshConsole();
}
