// Format masks, read from left to right. Blanks mean nothing.
//   "text" 'text'  literal text                  .  the decimal point (forms only)
//   <abc> [abc]    one of these, none of these   !..!  control codes (winputsf only)
// Any other character is one input position:
//   ?  anything    *  printable    P  printable, hidden    X  letter, digit or blank    Y  Y or N
//   A  letter or blank; L, U and M the same, made lower, upper or mixed case
//   #  digit    %  digit or blank    9  digit, sign or point    H  hexadecimal    D  date    T  telephone number
//   F  part of a file name    W  the same with wildcards
#pragma once

#include <string>
#include <string_view>

namespace plyx {

inline constexpr std::string_view bad_filechars = "*?;,=+<>|/[]\"";

// 1 when the character fits the format character, 0 when not, -1 when that is unknown.
int cvaltype(int c, int formatChar);

struct MaskElement {
  enum Kind { End, Invalid, Literal, Point, Control, Input };

  Kind kind = End;
  char format = 0;        // of an input position: its format character, or the bracket that opens its set
  std::string text = {};  // what stands between the quotes, brackets or exclamation marks

  bool Accepts(char ch) const;
  // Whether the position itself, or one of the further `conversions`, asks for this conversion.
  bool Asks(int conversion, std::string_view conversions) const;
  // The case that a character takes here when it is typed after `before`.
  char Convert(char ch, std::string_view before, std::string_view conversions) const;
};

// Takes the next element off the front of the mask.
MaskElement takemaskelement(std::string_view &mask);

}  // namespace plyx
