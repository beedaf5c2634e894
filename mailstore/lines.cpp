#include "mailstore/lines.h"

#include <algorithm>

bool TakeLine(std::string_view &text, std::string &line) {
  const size_t end = text.find('\r');
  const bool ended = end != std::string_view::npos;
  std::string_view raw = text.substr(0, end);
  text.remove_prefix(ended ? end + 1 : text.size());

  if (raw.starts_with('\n')) raw.remove_prefix(1);
  line = raw.substr(0, raw.find('\0'));
  if (line.find('\n') != std::string::npos) std::erase(line, '\n');
  return ended || !line.empty();
}

namespace {

constexpr size_t UsualLineRoom = 80;

bool FitsUnbroken(std::string_view line, int width) {
  return width <= Unwrapped || line.size() < static_cast<size_t>(width) || IsKludge(line);
}

// Gives `add` the pieces of a line that does not fit.
template <typename Add>
void Wrap(std::string_view rest, int width, TRemainder remainder, Add add) {
  const auto columns = static_cast<size_t>(width);
  while (rest.size() >= columns) {
    const size_t blank = rest.substr(0, columns).rfind(' ');
    const size_t length = blank == std::string_view::npos ? columns : blank + 1;
    add(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  if (remainder == TRemainder::Trimmed) {
    rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
    if (rest.empty()) return;
  }
  add(rest);
}

}  // namespace

void AddWrapped(TTextLines &lines, std::string line, int width, TRemainder remainder) {
  if (FitsUnbroken(line, width)) {
    lines.Add(std::move(line));
  } else {
    Wrap(line, width, remainder, [&](std::string_view piece) { lines.Add(std::string(piece)); });
  }
}

// From the end, so that the lines kept are not walked once more.
TLineRefill::~TLineRefill() {
  Lines.Last();
  for (size_t surplus = Lines.Elements() - Kept; surplus > 0; surplus--) Lines.Remove();
}

// A new line gets room for a whole line of a message at once: passing down the list with each message it will hold
// longer and shorter ones, and would grow step by step.
std::string &TLineRefill::Grow() {
  Lines.Add(std::string()).reserve(UsualLineRoom);
  Next = std::prev(Lines.end());
  return *Next;
}

void TLineRefill::KeepWrapped(int width, TRemainder remainder) {
  if (FitsUnbroken(Line(), width)) {
    Keep();
    return;
  }
  const std::string whole = std::move(Line());
  Wrap(whole, width, remainder, [this](std::string_view piece) {
    Line() = piece;
    Keep();
  });
}

void SplitText(std::string_view text, TTextLines &lines, int width) {
  TLineSplitter splitter(text);
  for (std::string_view line; splitter.Take(line);) AddWrapped(lines, std::string(line), width);
}

void JoinLines(const TTextLines &lines, std::string_view lineEnd, std::string &text) {
  for (const std::string &line : lines) text.append(line).append(lineEnd);
}

size_t SizeOf(const TTextLines &text) {
  size_t size = 0;
  for (const std::string &line : text) size += line.size() + 1;
  return size;
}
