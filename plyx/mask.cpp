#include "plyx/mask.h"

#include <algorithm>

#include "plyx/form.h"
#include "plyx/text.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

MaskElement takeenclosed(std::string_view &mask, MaskElement::Kind kind, char opener, char closer) {
  const size_t end = mask.find(closer);
  if (end == std::string_view::npos) return {MaskElement::Invalid};
  MaskElement element{kind, opener, std::string(mask.substr(0, end))};
  mask.remove_prefix(end + 1);
  return element;
}

}  // namespace

int cvaltype(int c, int formatChar) {
  const auto ch = static_cast<char>(c);
  const bool digit = IsDigit(ch);
  const bool letter = IsLetter(ch);
  switch (formatChar) {
    case '?': return 1;
    case '*':
    case 'P': return !IsControl(ch);
    case '#': return digit;
    case '%': return digit || ch == ' ';
    case '9': return digit || Contains("+-.", ch);
    case 'D': return digit || Contains("-/", ch);
    case 'H': return IsHexDigit(ch);
    case 'T': return digit || Contains(" ()-", ch);
    case 'A':
    case 'L':
    case 'M':
    case 'U': return letter || ch == ' ';
    case 'X': return letter || digit || ch == ' ';
    case 'F': return !Contains(bad_filechars, ch);
    case 'W': return Contains("*?", ch) || !Contains(bad_filechars, ch);
    case 'Y': return Contains("YNyn", ch);
    default: return -1;
  }
}

bool MaskElement::Accepts(char ch) const {
  if (format == '<') return Contains(text, ch);
  if (format == '[') return !Contains(text, ch);
  return cvaltype(ch, format) == 1;
}

bool MaskElement::Asks(int conversion, std::string_view conversions) const {
  return format == conversion || Contains(conversions, static_cast<char>(conversion));
}

char MaskElement::Convert(char ch, std::string_view before, std::string_view conversions) const {
  if (Asks(ConvertMixed, conversions)) return touplow(before, ch);
  if (Asks(ConvertUpper, conversions)) return AsciiUpper(ch);
  return Asks(ConvertLower, conversions) ? AsciiLower(ch) : ch;
}

MaskElement takemaskelement(std::string_view &mask) {
  mask.remove_prefix(std::min(mask.find_first_not_of(' '), mask.size()));
  if (mask.empty()) return {MaskElement::End};
  const char first = mask.front();
  mask.remove_prefix(1);
  switch (first) {
    case '"':
    case '\'': return takeenclosed(mask, MaskElement::Literal, first, first);
    case '!': return takeenclosed(mask, MaskElement::Control, first, first);
    case '<': return takeenclosed(mask, MaskElement::Input, first, '>');
    case '[': return takeenclosed(mask, MaskElement::Input, first, ']');
    case '.': return {MaskElement::Point};
    default: return {cvaltype(' ', first) < 0 ? MaskElement::Invalid : MaskElement::Input, first};
  }
}

}  // namespace plyx
