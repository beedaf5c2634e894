// The terminal's output, and the call's time and carrier.
#include "bbs/terminal/embedded.h"

#include <algorithm>

#include "comm/com.h"
#include "plyx/colors.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int64_t UnlimitedSeconds = 86400;
constexpr int LeastScreenHeight = 10;
constexpr int64_t CarrierCheckInterval = 10;
constexpr std::string_view ColorCode = SET_COLOR;

std::string AnsiColor(uint8_t attribute) {
  using namespace plyx;
  constexpr char AnsiDigits[] = "04261537";  // by PC colour
  return Format("\x1B[0%s%s;3%c;4%cm", attribute & BlinkBit ? ";5" : "", attribute & IntensityBit ? ";1" : "",
                AnsiDigits[attribute & ForegroundBits], AnsiDigits[(attribute & BackgroundBits) >> BackgroundShift]);
}

}  // namespace

std::string_view TWording::In(const TLanguage *language) const {
  return Id && language ? language->Text(*Id) : Literal;
}

void TEmbedded::FollowUser() {
  if (!User) return;
  Ansi = User->Ansi;
  Avatar = User->Avatar;
  Color = User->Color;
  HotKeys = User->HotKey;
  ScreenLines = ScreenHeight();
}

int TEmbedded::ScreenHeight() const {
  return User && User->ScreenHeight >= LeastScreenHeight ? int{User->ScreenHeight} : DefaultScreenLines;
}

void TEmbedded::BufferBytes(std::string_view bytes) {
  if (Com) Com->BufferBytes(bytes);
  if (LocalCom) LocalCom->BufferBytes(bytes);
}

void TEmbedded::Putch(char c) {
  BufferBytes({&c, 1});
  UnbufferBytes();
}

void TEmbedded::UnbufferBytes() {
  if (Com) Com->UnbufferBytes();
  if (LocalCom) LocalCom->UnbufferBytes();
}

void TEmbedded::Pause(int64_t hundredths) {
  UnbufferBytes();
  ::Pause(hundredths);
}

void TEmbedded::OutFormatted(TWording wording, TFormatValues values) {
  FormatPieces(wording.In(Language), values, [this](FormatPiece kind, std::string_view piece) {
    kind == FormatPiece::Template ? BufferColored(piece) : BufferData(piece);
  });
}

void TEmbedded::BufferColored(std::string_view text) {
  for (size_t code = 0; (code = text.find(ColorCode)) != text.npos && code + ColorCode.size() < text.size();) {
    BufferBytes(text.substr(0, code));
    SetColor(text[code + ColorCode.size()]);
    text.remove_prefix(code + ColorCode.size() + 1);
  }
  BufferBytes(text);
}

// Other control characters would be codes to the caller's own terminal.
void TEmbedded::BufferData(std::string_view text) {
  for (const char &c : text) {
    if (c == '\n') BufferBytes("\r\n");
    if (c == '\t' || !IsControl(c)) BufferBytes({&c, 1});
  }
}

// The local channel knows ANSI only.
void TEmbedded::BufferCode(std::string_view avatar, std::string_view ansi) {
  if (!HasGraphics()) return;
  if (Com) Com->BufferBytes(Avatar ? avatar : ansi);
  if (LocalCom) LocalCom->BufferBytes(ansi);
}

void TEmbedded::SetColor(uint8_t attribute) {
  CurrentColor = attribute;
  if (Color) BufferCode(std::string(ColorCode) + static_cast<char>(attribute), AnsiColor(attribute));
}

void TEmbedded::MoveCursor(int row, int column) {
  BufferCode(Format("\x16\x08%c%c", row, column), Format("\x1B[%d;%df", row, column));
}

void TEmbedded::ClrEol() { BufferCode(CLEAR_EOL, "\x1B[K"); }

void TEmbedded::ClearScreen() {
  if (Ansi && !(User && User->ScreenClear)) return BufferBytes("\x1B[2J\x1B[1;1f");
  BufferBytes(HasGraphics() ? "\f" : "\r\n");
}

// A lost carrier may come back within the configured time.
bool TEmbedded::CarrierHolds() {
  if (!Com || Com->Carrier()) return true;
  const TDeadline end = TimerSet(Seconds(Cfg ? Cfg->DcdDropTimeout : 0));
  while (!TimeUp(end) && !ShutdownRequested()) {
    ::Pause(CarrierCheckInterval);
    if (Com->Carrier()) return true;
  }
  return false;
}

// The result stays, because a carrier that returns later may be the next caller's.
bool TEmbedded::AbortSession() {
  AbortFlag = AbortFlag || !CarrierHolds() || (LocalCom && !LocalCom->Carrier()) ||
              (TimeLimit != 0 && MinutesOnline() >= TimeLimit);
  return AbortFlag;
}

uint32_t TEmbedded::MinutesOnline() const { return Saturate<uint32_t>((Now() - StartTime) / SecondsPerMinute); }

uint32_t TEmbedded::TimeRemain(bool seconds) const {
  const int64_t left = TimeLimit == 0 ? UnlimitedSeconds : StartTime - Now() + int64_t{TimeLimit} * SecondsPerMinute;
  return Saturate<uint32_t>(seconds ? left : left / SecondsPerMinute);
}

void TEmbedded::Idle() {
  TCom *console = LocalCom ? LocalCom : Com;
  if (!console || LastIdle == Now()) return;
  LastIdle = Now();
  console->SetTime(LastIdle);
  console->SetTimeLeft(TimeRemain(true));
}
