/*
 * Paints the reader's screen at fixed rows and columns and keeps no state of its own.
 * DrawReaderFrame puts down the border and labels that stay; the other functions replace only
 * their own region, so the frame has to be drawn first. Text goes from DrawText through
 * ReadingAttr, which picks the colour, to DrawTextRow.
 */
#include "tools/reader/screen.h"

#include "common/version.h"
#include "mailstore/compose.h"
#include "plyx/video.h"
#include "vesk_api/config.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

using namespace plyx;

namespace {

// Counted from 0, so the box ends at row 6, just above FirstTextRow. Another row in the box means
// moving the text window too.
enum Row : int { HeadingRow, AreaRow, CounterRow, FromRow, ToRow, SubjectRow, BoxBottomRow, ClockRow = ScreenRows - 1 };
// DrawHeader's widths fit between these: a name fills columns 10 to 39, an address 41 to 56, and a
// date 59 to 78.
enum Column : int { LabelColumn = 1, ValueColumn = 10, AddressColumn = 41, DateColumn = 59, RightMargin = 78 };

constexpr int LastColumn = ScreenColumns - 1;
constexpr size_t QuoteMarkColumns = 7;

void DrawRule(int row, int left, int right) {
  fill_(row, left, row, right, _box_table[BoxSingle][TopEdge], NormalAttr);
}

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// A '>' counts as a quote mark only among the first seven characters: " JD> yes" is a quote, "the
// value > 3" is not. A tear line is three dashes alone or followed by a blank, so a longer row of
// dashes is plain text.
int ReadingAttr(std::string_view line) {
  const bool tearOrOrigin = line == "---" || line.starts_with("--- ") || line.starts_with(OriginMark);
  return LineAttr(line, tearOrOrigin, Contains(line.substr(0, QuoteMarkColumns), '>'));
}

}  // namespace

void DrawReaderFrame(const TConfig &config) {
  hidecur();
  cclrscrn(NormalAttr);
  if (!config.Addresses.Empty()) prints(HeadingRow, LabelColumn, LightGreen, AddressText(config.Addresses.Main()));
  const std::string product = Format("%s Mail Reader v%s", SystemProductName, SystemVersion);
  prints(HeadingRow, RightMargin - Length(product), LightGreen, product);

  box_(AreaRow, 0, BoxBottomRow, LastColumn, BoxSingle, NormalAttr);
  // The labels stand in the order of the rows from CounterRow to SubjectRow, one row each.
  for (int row = CounterRow; const char *label : {"    Msg:", "   From:", "     To:", "Subject:"}) {
    prints(row++, LabelColumn, Yellow, label);
  }
  // The rule comes first, as the clock is written over it.
  DrawRule(ClockRow, 0, LastColumn);
  DrawClock();
}

void DrawClock() {
  const MDATE now = MDATE::Now();
  prints(ClockRow, LabelColumn, LightCyan, Format(" %02d %s %04d ", now.Day, MonthName(now.Month), now.Year));
  const std::string time = Format(" %02d:%02d:%02d ", now.Hour, now.Minute, now.Second);
  // The time is ten columns wide with its blanks, so it runs from column 69 to 78.
  prints(ClockRow, RightMargin + 1 - Length(time), LightCyan, time);
}

void DrawAreaName(std::string_view name) {
  // Drawing the rule again wipes out a longer name shown before.
  DrawRule(AreaRow, LabelColumn, RightMargin);
  prints(AreaRow, LabelColumn, LightCyan, Format(" %.70s ", name));
}

void DrawHeader(std::string_view counter, const TMessageHeader &header, bool dated, std::string_view highlighted,
                int subjectColumns) {
  const auto drawEnd = [&](int row, std::string_view name, std::string_view address, const MDATE &date) {
    // An empty name would otherwise equal the empty default of `highlighted`.
    const bool standsOut = !name.empty() && EqualsNoCase(name, highlighted);
    prints(row, ValueColumn, standsOut ? White : LightGray, Format("%-30.30s", name));
    prints(row, AddressColumn, NormalAttr, Format("%.16s", address));
    if (dated) prints(row, DateColumn, NormalAttr, Format("%.20s", HeaderDate(date)));
  };
  // Starts at the values and stops at the right margin, which spares the labels and the border.
  fill_(CounterRow, ValueColumn, SubjectRow, RightMargin, ' ', NormalAttr);
  prints(CounterRow, ValueColumn, NormalAttr, counter);
  drawEnd(FromRow, header.From, header.FromAddress, header.Written);
  drawEnd(ToRow, header.To, header.ToAddress, header.Arrived);
  prints(SubjectRow, ValueColumn, NormalAttr, Format("%.*s", subjectColumns, header.Subject));
}

// With a month name of three letters this takes 20 columns, just what DrawHeader leaves for it.
std::string HeaderDate(const MDATE &date) {
  return Format("%02d %s %d %2d:%02d:%02d", date.Day, MonthName(date.Month), date.Year, date.Hour, date.Minute,
                date.Second);
}

void DrawTextRow(int row, std::string_view text, int attr) {
  // The whole row is blanked first, so nothing remains of a longer line.
  fill_(FirstTextRow + row, 0, FirstTextRow + row, LastColumn, ' ', NormalAttr);
  prints(FirstTextRow + row, 0, attr, text.substr(0, ScreenColumns));
}

// The order decides when several hold: a tear or origin line beats a quote, and a quote beats a
// kludge.
int LineAttr(std::string_view line, bool tearOrOrigin, bool quote) {
  if (tearOrOrigin) return White;
  if (quote) return Yellow;
  return IsControlLine(line) ? Cyan : LightGray;
}

void DrawText(std::span<const std::string> lines) {
  for (int row = 0; row < TextRows; row++) {
    // Rows past the last line get an empty text, which clears them: with ten lines, rows 10 to 16
    // go blank.
    const std::string_view line = row < std::ssize(lines) ? lines[row] : std::string_view();
    DrawTextRow(row, line, ReadingAttr(line));
  }
}
