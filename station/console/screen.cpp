#include "station/console/screen.h"

#include <algorithm>

#include "common/version.h"
#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "plyx/window.h"
#include "station/globals.h"
#include "vesk_api/config.h"
#include "vesk_api/support/text.h"

using namespace plyx;

namespace {

constexpr int64_t RefreshInterval = 5;
constexpr int LastRow = ScreenRows - 1;
constexpr int LastColumn = ScreenColumns - 1;

TDeadline nextRefresh = 0;
bool refreshOwed = false;

void Label(const TArea &area, std::string_view text) { prints(area.Top - 1, area.Left + 1, LightCyan, text); }

}  // namespace

void DisplayScreen() {
  videoinit();
  if (!Daemon) DrawFrame();
  videoupdate();
}

void DrawFrame() {
  hidecur();
  wopen(0, 0, LastRow, LastColumn, BoxNone, NormalAttr, NormalAttr);
  DrawHeading();
  box_(1, 0, LastRow, LastColumn, BoxSingle, NormalAttr);
  whline(OutboundArea.Top - 1, 0, ScreenColumns, BoxSingle, NormalAttr);
  whline(StatusArea.Top - 1, 0, ScreenColumns, BoxSingle, NormalAttr);
  wvline(1, ModemArea.Left - 1, ModemArea.Bottom + 1, BoxSingle, NormalAttr);
  Label(LogArea, "LOG");
  Label(ModemArea, "MODEM");
  Label(OutboundArea, "OUTBOUND / REMOTE");
  Label(StatusArea, "STATUS");
}

void DrawHeading() {
  if (!HasConsole()) return;
  fill_(0, 0, 0, LastColumn, ' ', NormalAttr);
  if (!Cfg->Addresses.Empty()) prints(0, 1, LightGreen, AddressText(Cfg->Addresses.Main()));
  const std::string product = Format("%s v%s", SystemProductName, SystemVersion);
  prints(0, LastColumn - 1 - static_cast<int>(product.size()), LightGreen, product);
  RefreshConsole();
}

bool HasConsole() { return !Daemon && _vinfo.buffer; }

void Blank(const TArea &area) {
  if (HasConsole()) fill_(area.Top, area.Left, area.Bottom, area.Right, ' ', NormalAttr);
}

void ShowRow(const TArea &area, int line, int attr, std::string_view text) {
  const int row = area.Top + line;
  if (!HasConsole() || row > area.Bottom) return;
  Blank({row, area.Left, row, area.Right});
  prints(row, area.Left + 1, attr, ReplaceControls(text.substr(0, area.Right - area.Left), ' '));
}

void RefreshConsole() {
  if (!HasConsole()) return;
  refreshOwed = !TimeUp(nextRefresh);
  if (refreshOwed) return;
  videoupdate();
  nextRefresh = TimerSet(RefreshInterval);
}

// The kit refreshes whenever it looks for a key, which a chattering modem would make it do without end.
bool WaitForKey(TDeadline deadline, int descriptor) {
  if (refreshOwed) RefreshConsole();
  if (!refreshOwed) return kbwait(deadline, descriptor);
  const TUpdateHold hold;
  return kbwait(std::min(deadline, nextRefresh), descriptor);
}

int TConsoleClock::Poll(std::span<pollfd> descriptors, int milliseconds) {
  if (!refreshOwed) return TClock::Poll(descriptors, milliseconds);
  const int untilDue = static_cast<int>(std::clamp<int64_t>(nextRefresh - Milliseconds(), 0, milliseconds));
  const int ready = TClock::Poll(descriptors, untilDue);
  if (ready < 0) return ready;
  RefreshConsole();
  return ready > 0 ? ready : TClock::Poll(descriptors, milliseconds - untilDue);
}
