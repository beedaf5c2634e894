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

void AddWrapped(TTextLines &lines, std::string line, int width, TRemainder remainder) {
  const auto columns = static_cast<size_t>(width);
  if (width <= Unwrapped || line.size() < columns || IsKludge(line)) {
    lines.Add(std::move(line));
    return;
  }

  std::string_view rest = line;
  while (rest.size() >= columns) {
    const size_t blank = rest.substr(0, columns).rfind(' ');
    const size_t length = blank == std::string_view::npos ? columns : blank + 1;
    lines.Add(std::string(rest.substr(0, length)));
    rest.remove_prefix(length);
  }
  if (remainder == TRemainder::Trimmed) {
    rest = rest.substr(0, rest.find_last_not_of(' ') + 1);
    if (rest.empty()) return;
  }
  lines.Add(std::string(rest));
}

void SplitText(std::string_view text, TTextLines &lines, int width) {
  for (std::string line; TakeLine(text, line); line.clear()) AddWrapped(lines, std::move(line), width);
}

void JoinLines(const TTextLines &lines, std::string_view lineEnd, std::string &text) {
  for (const std::string &line : lines) text.append(line).append(lineEnd);
}
