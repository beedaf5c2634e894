/*
 * Parses a command line and spots the escape in a call's data. The parser eats a view of the
 * upper-cased text from the front, so a command's digits are gone before the next letter is read.
 * The detector measures silence with QuietAt, which any non-empty block from the terminal pushes
 * forward.
 */
#include "softmodem/commands.h"

#include <algorithm>
#include <string>

#include "vesk_api/support/text.h"

namespace {

void Skip(std::string_view &text, size_t count) { text.remove_prefix(std::min(count, text.size())); }

uint32_t TakeNumber(std::string_view &text) {
  const std::string_view digits(text.begin(), std::ranges::find_if_not(text, IsDigit));
  Skip(text, digits.size());
  return ParseNumber(digits).value_or(0);
}

uint32_t DialledNumber(std::string text) {
  std::erase_if(text, [](char c) { return !IsDigit(c); });
  return ParseNumber(text).value_or(0);
}

}  // namespace

std::optional<std::vector<TAtCommand>> ParseCommandLine(std::string_view line) {
  std::string text = ToUpper(WithoutControls(line));
  std::erase(text, ' ');
  std::string_view rest = TrimLeft(text, "+");  // an escape sent after DTR had already ended the call
  if (!rest.starts_with("AT")) return std::nullopt;
  Skip(rest, 2);

  std::vector<TAtCommand> commands;
  // "AT&C1E0DT555-12" gives E with 0 and D with 55512: "&C" is skipped, the stray 1 ignored, and D
  // takes all that follows.
  while (!rest.empty()) {
    const char letter = rest.front();
    Skip(rest, 1);
    if (letter == 'D') {
      commands.push_back({letter, DialledNumber(std::string(rest))});
      break;
    }
    if (letter == '+' || letter == '#') {
      Skip(rest, rest.find(';'));
    } else if (letter == '&' || letter == '%' || letter == '\\') {
      Skip(rest, 1);
    } else if (IsLetter(letter)) {
      commands.push_back({letter, TakeNumber(rest)});
    }
  }
  return commands;
}

void TEscapeDetector::FromTerminal(std::string_view bytes) {
  if (bytes.empty()) return;
  // Pluses broken by a pause start afresh: after "++" and a silence, one more "+" counts as 1.
  if (TimeUp(QuietAt)) Pluses = 0;
  const bool begun = Pluses > 0 || TimeUp(QuietAt);
  const bool fits = Pluses + bytes.size() <= 3 && Trim(bytes, "+").empty();
  Pluses = begun && fits ? Pluses + static_cast<int>(bytes.size()) : 0;
  QuietAt = TimerSet(GuardTime);
}

void TEscapeDetector::FromCall(std::string_view bytes) {
  if (Pluses == 0 && Contains(bytes, '+')) QuietAt = TimerSet(GuardTime);
}
