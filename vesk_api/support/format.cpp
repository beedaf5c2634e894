#include "vesk_api/support/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "vesk_api/support/text.h"

namespace {

using Kinds = TFormatValue::Kinds;

constexpr int64_t WidestField = 4096;
constexpr int DefaultDecimals = 6;

// The values not yet used.
class TValueQueue {
 public:
  explicit TValueQueue(std::span<const TFormatValue> values) : Values(values) {}
  const TFormatValue *Take() { return Used < Values.size() ? &Values[Used++] : nullptr; }

 private:
  std::span<const TFormatValue> Values;
  size_t Used = 0;
};

struct TConversion {
  std::string_view Flags;
  int64_t Width = 0;       // negative: left-justified
  int64_t Precision = -1;  // negative: none
  char Letter = '\0';

  bool Has(char flag) const { return Contains(Flags, flag); }
};

std::string_view TakeRun(std::string_view &rest, std::string_view characters) {
  const std::string_view run = rest.substr(0, rest.find_first_not_of(characters));
  rest.remove_prefix(run.size());
  return run;
}

int64_t TakeCount(std::string_view &rest, TValueQueue &values) {
  if (!rest.starts_with('*')) return std::min(LeadingNumber(TakeRun(rest, "0123456789")), WidestField);
  rest.remove_prefix(1);
  const TFormatValue *value = values.Take();
  return value ? std::clamp(value->Integer, -WidestField, WidestField) : 0;
}

// `rest` begins just behind the '%'.
TConversion TakeConversion(std::string_view &rest, TValueQueue &values) {
  TConversion conversion;
  conversion.Flags = TakeRun(rest, "-+ #0");
  conversion.Width = TakeCount(rest, values);
  if (conversion.Has('-')) conversion.Width = -std::abs(conversion.Width);
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    conversion.Precision = TakeCount(rest, values);
  }
  TakeRun(rest, "hlLz");
  if (!rest.empty()) {
    conversion.Letter = rest.front();
    rest.remove_prefix(1);
  }
  return conversion;
}

std::optional<Kinds> KindWanted(char letter) {
  if (Contains("diuoxXc", letter)) return Kinds::Integer;
  if (letter == 's') return Kinds::Text;
  if (letter == 'f') return Kinds::Real;
  return std::nullopt;
}

std::string Justified(std::string text, int64_t width) {
  const int64_t missing = std::abs(width) - std::ssize(text);
  if (missing > 0) text.insert(width < 0 ? text.size() : 0, missing, ' ');
  return text;
}

std::string WithSign(const TConversion &conversion, bool negative, std::string digits, int64_t leastDigits) {
  const std::string sign = negative ? "-" : conversion.Has('+') ? "+" : conversion.Has(' ') ? " " : "";
  if (leastDigits < 0 && conversion.Has('0')) leastDigits = conversion.Width - std::ssize(sign);
  if (leastDigits > std::ssize(digits)) digits.insert(0, leastDigits - digits.size(), '0');
  return sign + digits;
}

std::string IntegerText(const TConversion &conversion, const TFormatValue &value) {
  const char letter = conversion.Letter;
  const bool negative = value.Integer < 0 && (letter == 'd' || letter == 'i');
  uint64_t magnitude = value.Wide || negative ? value.Integer : static_cast<uint32_t>(value.Integer);
  if (negative) magnitude = 0 - magnitude;

  char buffer[24];
  const int base = letter == 'o' ? 8 : AsciiLower(letter) == 'x' ? 16 : 10;
  const std::string digits(buffer, std::to_chars(buffer, std::end(buffer), magnitude, base).ptr);
  return WithSign(conversion, negative, letter == 'X' ? ToUpper(digits) : digits, conversion.Precision);
}

std::string RealText(const TConversion &conversion, double value) {
  char buffer[128];
  const int decimals = conversion.Precision < 0 ? DefaultDecimals : static_cast<int>(conversion.Precision);
  const auto result = std::to_chars(buffer, std::end(buffer), std::fabs(value), std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? WithSign(conversion, value < 0, std::string(buffer, result.ptr), -1) : "";
}

std::string ValueText(const TConversion &conversion, const TFormatValue &value) {
  switch (conversion.Letter) {
    case 's': return std::string(conversion.Precision < 0 ? value.Text : value.Text.substr(0, conversion.Precision));
    case 'c': return {static_cast<char>(value.Integer)};
    case 'f': return RealText(conversion, value.Real);
    default: return IntegerText(conversion, value);
  }
}

FormatPiece PieceFor(char letter) {
  return letter == 's' ? FormatPiece::Text : letter == 'c' ? FormatPiece::Character : FormatPiece::Number;
}

}  // namespace

void FormatPieces(std::string_view format, TFormatValues values,
                  const std::function<void(FormatPiece, std::string_view)> &take) {
  TValueQueue queue(values);
  while (!format.empty()) {
    const std::string_view literal = format.substr(0, format.find('%'));
    if (!literal.empty()) take(FormatPiece::Template, literal);
    if (literal.size() == format.size()) return;

    const std::string_view start = format.substr(literal.size());
    format = start.substr(1);
    const TConversion conversion = TakeConversion(format, queue);
    if (const auto kind = KindWanted(conversion.Letter)) {
      const TFormatValue *value = queue.Take();
      if (!value || value->Kind != *kind) continue;
      take(PieceFor(conversion.Letter), Justified(ValueText(conversion, *value), conversion.Width));
    } else if (conversion.Letter == '%') {
      take(FormatPiece::Template, "%");
    } else if (!Contains("npeEgG", conversion.Letter)) {
      // No conversion at all, as in "100%!".
      take(FormatPiece::Template, start.substr(0, start.size() - format.size()));
    }
  }
}

std::string FormatList(std::string_view format, TFormatValues values) {
  std::string result;
  FormatPieces(format, values, [&](FormatPiece, std::string_view piece) { result += piece; });
  return result;
}

std::string FormatSetting(std::string_view setting, TFormatValues values) {
  std::string result;
  const TFormatValue *value = values.begin();
  while (!setting.empty()) {
    const char c = setting.front();
    setting.remove_prefix(1);
    if (c == '%' && value != values.end()) {
      std::string_view rest = setting;
      TValueQueue noValues({});
      const TConversion conversion = TakeConversion(rest, noValues);
      if (KindWanted(conversion.Letter) == value->Kind && conversion.Letter != 'c') {
        result += Justified(ValueText(conversion, *value++), conversion.Width);
        setting = rest;
        continue;
      }
    }
    result += c;
  }
  return result;
}
