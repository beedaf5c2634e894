/*
 * Compares, trims, splits, parses and edits text byte by byte. Functions that return views or
 * pointers give parts of the caller's text, which must outlive them; those that return std::string
 * give copies. TrimLeft and TakeWord carry the splitting, and comparisons without case fold both
 * sides through AsciiUpper.
 */
#include "vesk_api/support/text.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr auto SameLetter = [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); };

}  // namespace

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char &c : result) c = AsciiLower(c);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char &c : result) c = AsciiUpper(c);
  return result;
}

std::string Capitalized(std::string_view text, std::string_view separators) {
  std::string words = ToLower(text);
  for (size_t i = 0; i < words.size(); i++) {
    // With the separators " -", "upper-LOWER case" becomes "Upper-Lower Case".
    if (i == 0 || Contains(separators, words[i - 1])) words[i] = AsciiUpper(words[i]);
  }
  return words;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, SameLetter); }

bool LessNoCase(std::string_view a, std::string_view b) {
  // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
  const auto key = [](char c) { return static_cast<unsigned char>(AsciiUpper(c)); };
  return std::ranges::lexicographical_compare(a, b, {}, key, key);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix stays shorter here, and so compares unequal.
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size is tested first, or the subtraction would wrap.
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // An empty part needs its own test: in an empty text the search returns the end even for a
  // match.
  return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetter) != text.end();
}

std::string_view TrimLeft(std::string_view text, std::string_view unwanted) {
  // When every character is unwanted the search gives npos, which is cut to the size and leaves an
  // empty view.
  return text.substr(std::min(text.find_first_not_of(unwanted), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view unwanted) {
  const size_t last = text.find_last_not_of(unwanted);
  return text.substr(0, last == text.npos ? 0 : last + 1);
}

std::string_view Trim(std::string_view text, std::string_view unwanted) {
  return TrimRight(TrimLeft(text, unwanted), unwanted);
}

// From "  ab cd" it returns "ab" and leaves " cd". An empty word means that no words are left.
std::string_view TakeWord(std::string_view &rest, std::string_view separators) {
  rest = TrimLeft(rest, separators);
  const std::string_view word = rest.substr(0, rest.find_first_of(separators));
  rest.remove_prefix(word.size());
  return word;
}

std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> words;
  for (auto word = TakeWord(text, separators); !word.empty(); word = TakeWord(text, separators)) words.push_back(word);
  return words;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    // A last line without a newline has nothing more to skip, hence the minimum. "a\n\nb\n" gives
    // "a", "" and "b", with no empty line for the final newline.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

// Reads as far as the number goes: "12abc" gives 12, and text without a number gives 0. Values out
// of range stop at the limits of int64_t.
int64_t LeadingNumber(std::string_view text, int base) {
  text = TrimLeft(text);
  // from_chars takes a '-' but no '+'.
  if (text.starts_with('+')) text.remove_prefix(1);
  int64_t number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number, base).ec == std::errc::result_out_of_range) {
    return text.starts_with('-') ? INT64_MIN : INT64_MAX;
  }
  return number;
}

bool IsDigits(std::string_view text) { return !text.empty() && std::ranges::all_of(text, IsDigit); }

// Stricter than LeadingNumber: the whole text must be the number. In base 10, "", "12x", "-1" and
// "4294967296" all give nothing.
std::optional<uint32_t> ParseNumber(std::string_view text, int base) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

bool HasControls(std::string_view text) { return std::ranges::any_of(text, IsControl); }

std::string ReplaceControls(std::string_view text, char replacement) {
  std::string result(text);
  std::ranges::replace_if(result, IsControl, replacement);
  return result;
}

std::string WithoutControls(std::string_view text) {
  std::string result(text);
  std::erase_if(result, IsControl);
  return result;
}

// Null when the pattern is absent. The pointer carries no length, so it does not tell where `text`
// ends.
const char *strinc(std::string_view pattern, std::string_view text) {
  const size_t position = text.find(pattern);
  return position == text.npos ? nullptr : text.data() + position;
}

bool strdel(std::string_view pattern, std::string &text) { return strsrep(text, pattern, ""); }

// Replaces the first occurrence only. An empty `old` is found at 0, so the replacement then goes
// in front.
bool strsrep(std::string &text, std::string_view old, std::string_view replacement) {
  const size_t position = text.find(old);
  if (position == text.npos) return false;
  text.replace(position, old.size(), replacement);
  return true;
}

// A position past the end appends, where insert alone would throw.
void strins(std::string_view insert, std::string &text, size_t pos) { text.insert(std::min(pos, text.size()), insert); }
