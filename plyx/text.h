// Small string routines of forms and dialogs. Those that change a string do so in place.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace plyx {

// Empty, or nothing but white space.
bool strblank(std::string_view text);
// Remove white space from the end, from the start.
std::string &strtrim(std::string &text);
std::string &strltrim(std::string &text);
// Pads with blanks, or cuts.
std::string &strsetsz(std::string &text, int length);

// Shift left or right, with blanks coming in at the other end.
void strshl(std::span<char> text, int count);
void strshr(std::span<char> text, int count);

constexpr int tabstop(int col, int width) { return (col / width + 1) * width; }

// The case that a letter typed after `before` takes in mixed case: upper at the start of a word.
char touplow(std::string_view before, char ch);

}  // namespace plyx
