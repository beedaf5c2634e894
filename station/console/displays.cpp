/*
 * Draws the console's side of the log, the status rows, the progress of a transfer and the summary
 * of a mail session. The classes override the hooks of their base classes and format the fields
 * inherited from them, while the helpers above them place the text on the screen. The log has a
 * window of its own; status and progress write to the same rows, so each replaces what the other
 * left there.
 */
#include "station/console/displays.h"

#include <array>

#include "plyx/video.h"
#include "station/console/screen.h"

using namespace plyx;

namespace {

constexpr size_t LogWidth = 46;

void ShowStatus(int line, std::string_view text) {
  ShowRow(StatusArea, line, White, text);
  RefreshConsole();
}

void ClearStatus() {
  Blank(StatusArea);
  RefreshConsole();
}

void ShowCentred(int line, int attr, std::string_view text) {
  constexpr size_t Indent = 2, Width = 70;
  // The cut also keeps the subtraction below from wrapping around. A text of 10 characters is
  // preceded by 2 + 30 = 32 spaces.
  text = text.substr(0, Width);
  ShowRow(OutboundArea, line, attr, std::string(Indent + (Width - text.size()) / 2, ' ').append(text));
}

std::string Piece(BoxPiece piece, size_t count = 1) { return std::string(count, _box_table[BoxSingle][piece]); }

std::string SideBySide(const std::string &left, const std::string &right) { return Format(" %s     %s ", left, right); }

// The top is 29 columns wide (1+4+7+7+4+5+1), as is the bottom (1+21+6+1). With SideBySide's 7
// spaces a pair takes 65, the same as a TrafficRow of 31+3+31. Equal widths make ShowCentred
// indent all four rows alike, so a change to one needs the same change in the others.
std::string TrafficTop() {
  return Piece(TopLeftCorner) + Piece(TopEdge, 4) + "MailPKT" + Piece(TopEdge, 7) + "Data" + Piece(TopEdge, 5) +
         Piece(TopRightCorner);
}

std::string TrafficBottom(std::string_view title) {
  // The title ends at a fixed column, with edge pieces filling the space before it: 6 for a title
  // of 15 characters. A title may have at most 21, or the unsigned difference wraps.
  constexpr size_t TitleEnd = 21;
  return Piece(BottomLeftCorner) + Piece(BottomEdge, TitleEnd - title.size()).append(title) + Piece(BottomEdge, 6) +
         Piece(BottomRightCorner);
}

struct TTraffic {
  int16_t Count;
  uint32_t Bytes;
};

template <typename Figure>
std::string TrafficRow(const std::array<TTraffic, 4> &traffic, Figure figure) {
  // Columns of the last digit, counted from 0. "1234" in the first one replaces the dots at 8 to
  // 11. The closest columns are 11 apart and a 32-bit figure has at most 10 digits, so neighbours
  // cannot overlap.
  constexpr std::array<size_t, 4> LastColumns{11, 22, 45, 56};
  const std::string dots(31, GlyphMiddleDot);
  std::string row = dots + "   " + dots;
  for (size_t i = 0; i < traffic.size(); i++) {
    // The count decides for the row of bytes too, so an unknown count shows N/A in both rows.
    const std::string text = traffic[i].Count == TMailerStatus::Unknown ? "N/A" : Format("%lu", figure(traffic[i]));
    row.replace(LastColumns[i] + 1 - text.size(), text.size(), text);
  }
  return row;
}

}  // namespace

TPMLog::TPMLog() : Window(LogArea, White, LogWidth) {
  Window.StartAtBottom();
  Display = true;
}

void TPMLog::Written() {
  if (!Display || !Window.Opened()) return;
  // AppendFormat adds to the string, so the previous line has to go first. The first character of
  // the message moves before the time: "+Done" at 9:05 is shown as "+ 09:05 Done".
  Shown.clear();
  AppendFormat(Shown, "%c %02d:%02d %s", Message[0], Stamp.tm_hour, Stamp.tm_min, std::string_view(Message).substr(1));
  Window.NewLine(Shown);
}

void TPMStatus::Clear() { ClearStatus(); }

void TPMStatus::ShowLine(uint16_t line, std::string_view text) { ShowStatus(line, text); }

void TPMProgress::Begin() {
  if (Type == Receiving) return ShowStatus(0, Format("Receiving %s; %lu bytes", RxFileName, RxSize));
  // When nothing is being sent or received, the empty text blanks the row.
  ShowStatus(0, Type == Sending ? Format("Sending %s; %lu bytes", TxFileName, TxSize) : "");
}

void TPMProgress::Update() {
  if (Type == Receiving) return ShowStatus(1, Format("%8lu %5u", RxPosition, RxBlockSize));
  ShowStatus(1, Type == Sending ? Format("%8lu %5u", TxPosition, TxBlockSize) : "");
}

void TPMProgress::End() { ClearStatus(); }

void TPMMailStatus::Update() {
  Blank(OutboundArea);
  ShowCentred(0, NormalAttr, Format("%s, %s, %s, %s", Address, SysopName, SystemName, Location));
  ShowCentred(1, NormalAttr, Format("Connected at %lu baud with %s", Speed, MailerName));
  ShowCentred(2, NormalAttr, Format("AKAs: %s", Akas.empty() ? "No aka presented" : Akas.View()));

  const std::array<TTraffic, 4> traffic{{{InboundMail, InboundMailBytes},
                                         {InboundFiles, InboundFileBytes},
                                         {OutboundMail, OutboundMailBytes},
                                         {OutboundFiles, OutboundFileBytes}}};
  ShowCentred(4, LightCyan, SideBySide(TrafficTop(), TrafficTop()));
  // The cast shows counts above 32767 as they were meant: 40000 is held as -25536 in 16 bits.
  ShowCentred(5, LightCyan, TrafficRow(traffic, [](TTraffic part) { return static_cast<uint16_t>(part.Count); }));
  ShowCentred(6, LightCyan, TrafficRow(traffic, [](TTraffic part) { return part.Bytes; }));
  ShowCentred(7, LightCyan, SideBySide(TrafficBottom("INBOUND TRAFFIC"), TrafficBottom("OUTBOUND TRAFFIC")));
  RefreshConsole();
}
