// Text helpers. Letter case means ASCII letter case. Returned views point into the argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/linux.h"

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z'; }
constexpr bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }
constexpr bool IsHexDigit(char c) { return IsDigit(c) || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F'); }
constexpr bool IsControl(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; }

inline constexpr std::string_view WhiteSpace = " \t\r\n";

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
// Lower case, but for the first letter and each one after a separator.
std::string Capitalized(std::string_view text, std::string_view separators = " ");

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool ContainsNoCase(std::string_view text, std::string_view part);
// Whether `a` comes before `b` in an order that does not tell the cases of letters apart.
bool LessNoCase(std::string_view a, std::string_view b);
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
inline bool Contains(std::string_view text, char c) { return text.find(c) != text.npos; }

std::string_view TrimLeft(std::string_view text, std::string_view unwanted = WhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view unwanted = WhiteSpace);
std::string_view Trim(std::string_view text, std::string_view unwanted = WhiteSpace);

// Removes the first word from `rest` and returns it; empty when no word is left.
std::string_view TakeWord(std::string_view &rest, std::string_view separators = WhiteSpace);
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators = WhiteSpace);
// Lines end in LF or CR LF, which is left off. The last one needs no end.
std::vector<std::string_view> SplitLines(std::string_view text);

// As strtol: blanks, a sign and the digits that `text` begins with; 0 when there are none.
int64_t LeadingNumber(std::string_view text, int base = 10);
// Whether `text` is one or more decimal digits and nothing else: no sign, no blanks.
bool IsDigits(std::string_view text);
// Nothing unless `text` is all digits and fits.
std::optional<uint32_t> ParseNumber(std::string_view text, int base = 10);

bool HasControls(std::string_view text);
std::string ReplaceControls(std::string_view text, char replacement);
std::string WithoutControls(std::string_view text);

// The first occurrence of a pattern: found (null when there is none), removed or replaced (false when there is none).
const char *strinc(std::string_view pattern, std::string_view text);
bool strdel(std::string_view pattern, std::string &text);
bool strsrep(std::string &text, std::string_view old, std::string_view replacement);
// Inserts before index `pos`, or at the end when that lies beyond it.
void strins(std::string_view insert, std::string &text, size_t pos);
