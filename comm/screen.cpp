/*
 * Makes the local console act as a channel: keys become received bytes and sent bytes are drawn by
 * the ANSI display. Every output path ends in BufferByte, so the base class's send queue stays
 * empty and flushing only refreshes the screen. Input is fetched into the base's buffer, where
 * answers from the display land too. Initialize must open the windows first, leaving the session
 * window active, because the display draws into the active one.
 */
#include "comm/screen.h"

#include <unistd.h>

#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "plyx/window.h"

namespace {

using namespace plyx;

constexpr size_t TypeAheadLimit = 2048;
constexpr unsigned BytesPerUpdate = 64;

constexpr int StatusRow = ScreenRows - 1;
constexpr int StatusAttr = attrib(White, Blue);
// Each field ends before the separator that stands two columns left of the next: the name fills
// columns 1 to 20, and the line is at 22.
enum StatusColumn { NameColumn = 1, CityColumn = 24, LevelColumn = 45, TimeLeftColumn = 60, TimeColumn = 71 };

struct TKeySequence {
  int Key;
  std::string_view Bytes;
};
constexpr TKeySequence KeySequences[] = {
    {KeyUp, "\x1B[A"},   {KeyDown, "\x1B[B"}, {KeyRight, "\x1B[C"}, {KeyLeft, "\x1B[D"},
    {KeyHome, "\x1B[H"}, {KeyEnd, "\x1B[K"},  {KeyDelete, "\x7F"},
};

// Another extended key means nothing to a session, and gives nothing: its low byte, a NUL, would take the next key for
// a scan code, and a scan code after Enter would pass for a typed character.
std::string Translate(int key) {
  const TKeySequence *found = std::ranges::find(KeySequences, key, &TKeySequence::Key);
  if (found != std::end(KeySequences)) return std::string(found->Bytes);
  return keychar(key) == '\0' ? std::string() : std::string(1, keychar(key));
}

void ShowStatus(StatusColumn column, std::string_view text) {
  prints(StatusRow, column, StatusAttr, text);
  videoupdate();
}

}  // namespace

TScreen::~TScreen() {
  for (const int window : {Window, StatusWindow}) {
    // The close call names no window, so each is made active first; 0 marks one that was never
    // opened.
    if (window != 0 && wactiv(window) == Success) wclose();
  }
  hidecur();
}

bool TScreen::Initialize() {
  ClearInbound();
  CarrierOn = true;
  Window = wopen(0, 0, StatusRow - 1, ScreenColumns - 1, BoxNone, NormalAttr, NormalAttr);
  if (Window != 0) {
    StatusWindow = wopen(StatusRow, 0, StatusRow, ScreenColumns - 1, BoxNone, StatusAttr, StatusAttr);
    for (const int field : {CityColumn, LevelColumn, TimeLeftColumn, TimeColumn}) {
      wprintc(0, field - 2, StatusAttr, _box_table[BoxSingle][LeftEdge]);
    }
    // Opening the status window took the focus, and session output would land there without this.
    wactiv(Window);
    showcur();
  }
  videoupdate();
  return Window != 0;
}

bool TScreen::Connected() { return CarrierOn && !kbclosed(); }

// Anything but a live terminal would poll as always ready.
int TScreen::Descriptor() const { return !kbclosed() && isatty(STDIN_FILENO) ? STDIN_FILENO : -1; }

void TScreen::Sleep(TDeadline deadline) { kbwait(deadline); }

void TScreen::Fetch() {
  while (kbmhit()) {
    const int key = getxch();
    if (key == altkey('H')) {
      // Keys behind Alt-H are still taken, but the carrier stays off until Initialize is called
      // again.
      CarrierOn = false;
    } else if (const std::string bytes = Translate(key); RxBytes + bytes.size() <= TypeAheadLimit) {
      // A key is held whole or dropped, so no sequence is cut: with 2046 bytes held, a three-byte
      // cursor key is dropped while a letter still fits.
      Hold(bytes);
    }
  }
}

bool TScreen::BytesReady() {
  // The base fetches only when nothing is held; fetching every time lets Alt-H be seen while typed
  // input lies unread.
  Fetch();
  return RxBytes != 0;
}

uint8_t TScreen::ReadByte() {
  if (RxBytes != 0) return TCom::ReadByte();
  return Carrier() ? static_cast<uint8_t>(keychar(getxch())) : 0;
}

void TScreen::BufferByte(uint8_t byte) {
  if (const std::string_view answer = Display.Put(static_cast<char>(byte)); !answer.empty()) {
    // Type-ahead is discarded so that the session reads the answer to its query first.
    ClearInbound();
    Hold(answer);
  }
  // Long output shows progress without a refresh for each byte. The counter may wrap, as 64
  // divides its range.
  if (++OutputCount % BytesPerUpdate == 0) videoupdate();
}

void TScreen::BufferBytes(const void *bytes, size_t size) {
  for (const uint8_t byte : std::span(static_cast<const uint8_t *>(bytes), size)) BufferByte(byte);
}

void TScreen::UnbufferBytes() { videoupdate(); }

void TScreen::Transmit(std::string_view bytes) {
  // Drawing does not go back through Transmit, so the call cannot recurse.
  BufferBytes(bytes);
  videoupdate();
}

void TScreen::SetName(std::string_view name) { ShowStatus(NameColumn, Format("%-20.20s", name)); }

void TScreen::SetCity(std::string_view city) { ShowStatus(CityColumn, Format("%-18.18s", city)); }

void TScreen::SetLevel(std::string_view level) { ShowStatus(LevelColumn, Format("%-12.12s", level)); }

// Both forms are eight characters wide, so one overwrites the other fully: 3725 seconds shows "
// 1:02:05" and 125 shows "   2:05 ".
void TScreen::SetTimeLeft(uint32_t seconds) {
  const uint32_t hours = seconds / 3600;
  const uint32_t minutes = seconds / 60 % 60;
  ShowStatus(TimeLeftColumn, hours == 0 ? Format("  %2d:%02d ", minutes, seconds % 60)
                                        : Format("%2d:%02d:%02d", hours, minutes, seconds % 60));
}

void TScreen::SetTime(time_t moment) {
  const tm local = LocalTime(moment);
  ShowStatus(TimeColumn, Format("%2d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
}
