/*
 * Splits mail address lines, and lists of them, by tracking quotes, comments and angle brackets. A
 * line is tried as a name with a bracketed address, next as an address with a comment, and last as
 * a bare address. ParseAddress relies on missing parts being told apart from empty ones.
 */
#include "mailstore/address_line.h"

#include "vesk_api/support/text.h"

namespace {

// The first '<' that belongs to neither a comment nor a quoted name; without comments, any will do.
size_t FindBracket(std::string_view text) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '"' && depth == 0) quoted = !quoted;
    if (quoted) continue;
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && depth > 0) --depth;
    if (text[i] == '<' && depth == 0) return i;
  }
  // A quote that is never closed hides the bracket from the scan, so the address in "Help Desk
  // <a@x> with only its opening quote is found by this plain search.
  return Contains(text, '(') ? text.npos : text.find('<');
}

// A missing '>' lets the address run to the end of the text, and <a@x> alone gives an empty name
// rather than a missing one.
TAddressLine NameThenAddress(std::string_view text, size_t bracket) {
  std::string_view name = text.substr(0, bracket);
  if (TrimLeft(name, " ").starts_with('"')) name = TrimLeft(name, " ").substr(1);
  const std::string_view address = text.substr(bracket + 1);
  return {std::string(TrimRight(name, " \"")), std::string(address.substr(0, address.find('>')))};
}

TAddressLine AddressThenName(std::string_view text) {
  const std::string first(TakeWord(text, " "));
  text = TrimLeft(text, " ");
  if (!text.starts_with('(')) return {first, std::nullopt};
  text.remove_prefix(1);
  // The last ')' ends the comment, so a@x (Help (Night) Desk) gives the name Help (Night) Desk.
  return {std::string(text.substr(0, text.rfind(')'))), first};
}

}  // namespace

TAddressLine SplitAddressLine(std::string_view text) {
  if (const size_t bracket = FindBracket(text); bracket != text.npos) return NameThenAddress(text, bracket);
  if (Contains(text, '(')) return AddressThenName(text);
  if (Contains(text, '@')) return {std::nullopt, std::string(TakeWord(text, " ,"))};
  return {};
}

std::vector<std::string_view> SplitAddressList(std::string_view text) {
  std::vector<std::string_view> entries;
  // The entries are views into the caller's text, which must outlive them.
  const auto keep = [&](std::string_view entry) {
    if (!Trim(entry).empty()) entries.push_back(Trim(entry));
  };
  int depth = 0;
  bool quoted = false;
  bool bracketed = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    // Skips the escaped character, so that \" does not end the quoted name.
    if (c == '\\' && quoted) {
      i++;
    } else if (c == '"' && depth == 0) {
      quoted = !quoted;
    } else if (!quoted && c == '(') {
      ++depth;
    } else if (!quoted && c == ')' && depth > 0) {
      --depth;
    } else if (!quoted && depth == 0 && (c == '<' || c == '>')) {
      bracketed = c == '<';
    } else if (!quoted && depth == 0 && !bracketed && c == ',') {
      keep(text.substr(start, i - start));
      start = i + 1;
    }
  }
  keep(text.substr(start));
  return entries;
}
