/*
 * Turns lines of the form [section] and Name = value into a list of sections, and decodes
 * backslash escapes. ReadSource numbers the lines of a file and passes them to ReadLine, which
 * either opens a section or adds a setting to the last one, so the order of the lines matters. The
 * first fault is printed with its place and ends the reading; sections found before it stay in the
 * caller's vector.
 */
#include "starter/mksystem/source.h"

#include <cstdio>

#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

std::string_view Unquoted(std::string_view value) {
  // Takes off one pair of quotes, which lets a value keep spaces at its ends. A lone quote is left
  // as it is.
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return quoted ? value.substr(1, value.size() - 2) : value;
}

bool ReadLine(const std::string &where, std::string_view line, std::vector<TSection> &sections) {
  if (line.empty() || line.starts_with('#')) return true;
  if (line.starts_with('[') && line.ends_with(']')) {
    sections.push_back({where, std::string(line.substr(1, line.size() - 2))});
    return true;
  }
  // The first equals sign divides the line, so "A = b=c" gives the name A and the value b=c.
  const size_t equals = line.find('=');
  if (equals == line.npos || sections.empty()) return Complain(where, "neither a [section] nor a Name = value in one");
  // The quotes come off before the escapes are decoded. A quote written as \x22 is thus part of
  // the value, even at its ends.
  const auto value = Unescape(Unquoted(Trim(line.substr(equals + 1))));
  if (!value) return Complain(where, "unknown escape");
  sections.back().Settings.push_back({where, std::string(Trim(line.substr(0, equals))), *value});
  return true;
}

// Takes what follows a backslash off `text`.
std::optional<std::string> TakeEscape(std::string_view &text) {
  // The two strings match by position: 'n' is at index 2 of Letters, and index 2 of Meanings is
  // the newline.
  constexpr std::string_view Letters = "\\enr";
  constexpr std::string_view Meanings = "\\\x1B\n\r";
  if (text.empty()) return std::nullopt;
  const char letter = text.front();
  text.remove_prefix(1);
  // A backslash at the end of a line joins it to the next one.
  if (letter == '\n') return "";
  if (Contains(Letters, letter)) return std::string(1, Meanings[Letters.find(letter)]);
  // \x takes exactly two characters, so "\x41B" is "A" followed by "B".
  const auto byte = letter == 'x' && text.size() >= 2 ? ParseNumber(text.substr(0, 2), 16) : std::nullopt;
  if (!byte) return std::nullopt;
  text.remove_prefix(2);
  return std::string(1, static_cast<char>(*byte));
}

}  // namespace

bool Complain(std::string_view where, std::string_view problem) {
  fputs(Format("%s: %s\n", where, problem).c_str(), stderr);
  return false;
}

bool ReadSource(const std::string &path, std::vector<TSection> &sections) {
  const auto text = ReadFile(path);
  if (!text) return Complain(path, "cannot be read");
  int number = 0;
  for (const std::string_view line : SplitLines(*text)) {
    if (!ReadLine(Format("%s:%d", path, ++number), Trim(line), sections)) return false;
  }
  return true;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string bytes;
  // Decoded bytes go to `bytes` and are not searched again, so an escaped backslash followed by n
  // stays a backslash and an n.
  for (size_t backslash; (backslash = text.find('\\')) != text.npos;) {
    bytes += text.substr(0, backslash);
    text.remove_prefix(backslash + 1);
    const auto meaning = TakeEscape(text);
    if (!meaning) return std::nullopt;
    bytes += *meaning;
  }
  return bytes.append(text);
}
