#include "bbs/terminal/listings.h"

#include <algorithm>

#include "bbs/terminal/embedded.h"
#include "plyx/keys.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int RowsBelowFooterRow = 2;

}  // namespace

int TListings::FooterRow() const { return Embedded->ScreenHeight() - RowsBelowFooterRow; }

bool TListings::Run() {
  Selected = Done = false;
  Current = 0;
  Begin();
  if (Count() == 0) return false;

  RedrawAll();
  while (!Done && Count() != 0 && !Embedded->AbortSession()) {
    Current = std::min(Current, Count() - 1);
    if (Redraw) DrawAgain();
    const int key = Embedded->ReadKey();
    if (key != 0) Obey(key >= 'a' && key <= 'z' ? AsciiUpper(static_cast<char>(key)) : key);
  }
  Embedded->ClearScreen();
  return Selected;
}

void TListings::Obey(int key) {
  switch (key) {
    case plyx::KeyUp:
    case Ctrl('E'): return Up();
    case plyx::KeyDown:
    case Ctrl('X'): return Down();
    case Ctrl('V'): return PageDown();
    case Ctrl('Y'): return PageUp();
    case '\r': return Select();
    case ' ': return Tag();
    case 'X': return Exit();
    default: return OtherKey(key);
  }
}

void TListings::DrawAgain() {
  if (Titles) PrintTitles();
  Embedded->MoveCursor(FirstRow, 1);
  for (size_t rows = DrawScreen(); rows < PageLength(); rows++) Embedded->BufferBytes("\r\n");
  PrintCursor(Row());
  Redraw = Titles = false;
}

size_t TListings::DrawScreen() {
  const size_t bar = Current;
  const size_t first = PageStart();
  const size_t end = std::min(first + PageLength(), Count());
  for (Current = first; Current < end; Current++) PrintLine();
  Current = bar;
  return end - first;
}

void TListings::ClearPage() {
  Embedded->MoveCursor(FirstRow, 1);
  for (size_t row = 0; row < PageLength(); row++) {
    Embedded->ClrEol();
    Embedded->BufferBytes("\r\n");
  }
  Embedded->MoveCursor(FirstRow, 1);
}

void TListings::MoveTo(size_t entry) {
  const bool samePage = entry / PageLength() == Current / PageLength();
  if (samePage) RemoveCursor(Row());
  Current = entry;
  if (!samePage) {
    ClearPage();
    DrawScreen();
  }
  PrintCursor(Row());
}

void TListings::Up() {
  if (Current > 0) MoveTo(Current - 1);
}

void TListings::Down() {
  if (Current + 1 < Count()) MoveTo(Current + 1);
}

void TListings::PageUp() { MoveTo(PageStart() == 0 ? 0 : PageStart() - 1); }

void TListings::PageDown() { MoveTo(std::min(PageStart() + PageLength(), Count() - 1)); }
