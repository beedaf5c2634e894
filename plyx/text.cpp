/*
 * Trims, pads and shifts text in place, with the six characters of Blanks as the only white space.
 */
#include "plyx/text.h"

#include <algorithm>

#include "vesk_api/support/text.h"

namespace plyx {
namespace {

constexpr std::string_view Blanks = " \t\n\v\f\r";
constexpr std::string_view WordSeparators = " ,-./_";

}  // namespace

bool strblank(std::string_view text) { return text.find_first_not_of(Blanks) == std::string_view::npos; }

// On blank text the search gives npos, and npos + 1 wraps to 0, so everything is erased.
std::string &strtrim(std::string &text) { return text.erase(text.find_last_not_of(Blanks) + 1); }
std::string &strltrim(std::string &text) { return text.erase(0, text.find_first_not_of(Blanks)); }

std::string &strsetsz(std::string &text, int length) {
  text.resize(std::max(length, 0), ' ');
  return text;
}

void strshl(std::span<char> text, int count) {
  // shift_left returns the end of what it kept, which is the beginning once count reaches the
  // length, so the whole span is blanked.
  std::fill(std::shift_left(text.begin(), text.end(), std::max(count, 0)), text.end(), ' ');
}

void strshr(std::span<char> text, int count) {
  std::fill(text.begin(), std::shift_right(text.begin(), text.end(), std::max(count, 0)), ' ');
}

char touplow(std::string_view before, char ch) {
  const bool startsWord = before.empty() || Contains(WordSeparators, before.back());
  return startsWord ? AsciiUpper(ch) : AsciiLower(ch);
}

}  // namespace plyx
