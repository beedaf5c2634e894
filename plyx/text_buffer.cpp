/*
 * Keeps the text as one string and wraps it into rows, whose offsets stand in Starts. Edit applies
 * a key to the string and the cursor, with a new layout after each change of text, then moves the
 * window just far enough to show the cursor. DrawChanges compares the window's rows with copies of
 * those last handed over.
 */
#include "plyx/text_buffer.h"

#include <algorithm>

#include "plyx/keys.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t FirstBreakableColumn = 2;

// How much of the text, which ends in a line feed, goes into one row.
size_t RowLength(std::string_view text, size_t width) {
  text = text.substr(0, width);
  if (const size_t end = text.find('\n'); end != text.npos) return end + 1;
  const size_t blank = text.rfind(' ');
  // With width 10, "one two three" is cut to "one two th"; its last blank is at 7, so the row
  // takes 8 characters and "three" opens the next.
  return blank != text.npos && blank >= FirstBreakableColumn ? blank + 1 : width;
}

}  // namespace

TTextBuffer::TTextBuffer(const TCollection<std::string> &lines, size_t width, size_t height, size_t capacity)
    : Width(width), Capacity(capacity), Drawn(height) {
  for (const std::string &line : lines) Buffer.append(line).append("\n");
  if (Buffer.empty()) Buffer = "\n";
  LayOut();
}

void TTextBuffer::LayOut() {
  // "ab\ncd\n" gives 0, 3, 6: the closing entry lets Starts[row + 1] serve the last row too. Width
  // must be above 0, or the loop would not advance.
  Starts = {0};
  while (Starts.back() < Buffer.size()) {
    Starts.push_back(Starts.back() + RowLength(std::string_view(Buffer).substr(Starts.back()), Width));
  }
}

size_t TTextBuffer::RowOfCursor() const { return std::ranges::upper_bound(Starts, Cursor) - Starts.begin() - 1; }

std::string_view TTextBuffer::RowText(size_t row) const {
  if (row >= Rows()) return {};
  return TrimRight(std::string_view(Buffer).substr(Starts[row], Starts[row + 1] - Starts[row]), "\n");
}

void TTextBuffer::Replace(size_t position, size_t length, std::string_view text) {
  Buffer.replace(position, length, text);
  Cursor = position + text.size();
  LayOut();
}

void TTextBuffer::PlaceCursor(size_t row, size_t column) {
  row = std::min(row, Rows() - 1);
  Cursor = std::min(Starts[row] + column, LastOf(row));
}

void TTextBuffer::RemoveRow(size_t row, size_t column) {
  // The last row leaves a line feed behind, because Buffer must never lose its final one.
  Replace(Starts[row], Starts[row + 1] - Starts[row], row + 1 == Rows() ? "\n" : "");
  PlaceCursor(row, column);
}

void TTextBuffer::Obey(int key) {
  const size_t row = RowOfCursor();
  const size_t column = Cursor - Starts[row];
  const bool atStart = Cursor == 0;
  // At the end the cursor is on the final line feed, which Delete must not remove.
  const bool atEnd = Cursor + 1 == Buffer.size();
  const bool full = Buffer.size() >= Capacity;
  switch (key) {
    case plyx::KeyLeft: Cursor -= !atStart; break;
    case plyx::KeyRight: Cursor += !atEnd; break;
    case plyx::KeyUp: PlaceCursor(row == 0 ? 0 : row - 1, column); break;
    case plyx::KeyDown: PlaceCursor(row + 1, column); break;
    case plyx::KeyHome: Cursor = Starts[row]; break;
    case plyx::KeyEnd: Cursor = LastOf(row); break;
    case plyx::ctrlkey('Y'): RemoveRow(row, column); break;
    case plyx::KeyEnter:
      if (!full) Replace(Cursor, 0, "\n");
      break;
    case plyx::KeyBackspace:
      if (!atStart) Replace(Cursor - 1, 1, {});
      break;
    case plyx::KeyDelete:
      if (!atEnd) Replace(Cursor, 1, {});
      break;
    default:
      if (plyx::isprintkey(key) && !full) Replace(Cursor, 0, std::string{plyx::keychar(key)});
  }
}

void TTextBuffer::Edit(int key) {
  Obey(key);
  const size_t row = RowOfCursor();
  // With 10 window rows and the cursor in row 14, FirstRow may be 5 to 14, so 0 becomes 5.
  FirstRow = std::clamp(FirstRow, row - std::min(row, Drawn.size() - 1), row);
}

void TTextBuffer::DrawChanges(const std::function<void(int row, std::string_view text)> &draw) {
  for (size_t row = 0; row < Drawn.size(); row++) {
    const std::string_view text = RowText(FirstRow + row);
    if (Drawn[row] == text) continue;
    Drawn[row] = text;
    draw(static_cast<int>(row) + 1, text);
  }
}

// An empty optional differs even from an empty row, so the next DrawChanges hands over every row.
void TTextBuffer::ForgetDrawn() { std::ranges::fill(Drawn, std::nullopt); }

TCollection<std::string> TTextBuffer::Lines() const {
  TCollection<std::string> lines;
  for (const std::string_view line : SplitLines(Buffer)) lines.Add(line);
  lines.Add("");
  return lines;
}
