#include "vesk_api/support/format.h"

#include <algorithm>
#include <array>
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

constexpr bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
constexpr bool IsSizeLetter(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'z'; }

// Conversions are short, so a plain loop beats a search through a set of characters for each one.
std::string_view TakeWhile(std::string_view &rest, bool (*belongs)(char)) {
  size_t length = 0;
  while (length < rest.size() && belongs(rest[length])) length++;
  const std::string_view run = rest.substr(0, length);
  rest.remove_prefix(length);
  return run;
}

// Digits beyond the widest field change nothing, so the count stops growing there.
int64_t TakeDigits(std::string_view &rest) {
  int64_t count = 0;
  for (const char digit : TakeWhile(rest, IsDigit)) count = std::min(count * 10 + (digit - '0'), WidestField);
  return count;
}

int64_t TakeCount(std::string_view &rest, TValueQueue &values) {
  if (!rest.starts_with('*')) return TakeDigits(rest);
  rest.remove_prefix(1);
  const TFormatValue *value = values.Take();
  return value ? std::clamp(value->Integer, -WidestField, WidestField) : 0;
}

// `rest` begins just behind the '%'.
TConversion TakeConversion(std::string_view &rest, TValueQueue &values) {
  TConversion conversion;
  conversion.Flags = TakeWhile(rest, IsFlag);
  conversion.Width = TakeCount(rest, values);
  if (conversion.Has('-')) conversion.Width = -std::abs(conversion.Width);
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    conversion.Precision = TakeCount(rest, values);
  }
  TakeWhile(rest, IsSizeLetter);
  if (!rest.empty()) {
    conversion.Letter = rest.front();
    rest.remove_prefix(1);
  }
  return conversion;
}

std::optional<Kinds> KindWanted(char letter) {
  switch (letter) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'c': return Kinds::Integer;
    case 's': return Kinds::Text;
    case 'f': return Kinds::Real;
    default: return std::nullopt;
  }
}

// One converted value as it is laid out: padding, sign, leading zeros, the digits or text, padding. The text is
// borrowed from the value or from the caller's buffer, so that a value costs no string of its own.
struct TField {
  std::string_view Sign;
  int64_t Zeros = 0;
  std::string_view Body;
  int64_t Padding = 0;
  bool LeftJustified = false;

  void AppendTo(std::string &out) const {
    if (!LeftJustified) out.append(Padding, ' ');
    out += Sign;
    out.append(Zeros, '0');
    out += Body;
    if (LeftJustified) out.append(Padding, ' ');
  }
  bool Plain() const { return Sign.empty() && Zeros == 0 && Padding == 0; }
};

// Big enough for any integer and for a real of a moderate precision; a real that does not fit prints nothing.
using TDigits = std::array<char, 128>;

void Justify(TField &field, int64_t width) {
  const int64_t missing = std::abs(width) - std::ssize(field.Sign) - field.Zeros - std::ssize(field.Body);
  field.Padding = std::max<int64_t>(missing, 0);
  field.LeftJustified = width < 0;
}

TField WithSign(const TConversion &conversion, bool negative, std::string_view digits, int64_t leastDigits) {
  TField field;
  field.Sign = negative ? "-" : conversion.Has('+') ? "+" : conversion.Has(' ') ? " " : "";
  if (leastDigits < 0 && conversion.Has('0')) leastDigits = conversion.Width - std::ssize(field.Sign);
  field.Zeros = std::max<int64_t>(leastDigits - std::ssize(digits), 0);
  field.Body = digits;
  return field;
}

TField IntegerField(const TConversion &conversion, const TFormatValue &value, TDigits &buffer) {
  const char letter = conversion.Letter;
  const bool negative = value.Integer < 0 && (letter == 'd' || letter == 'i');
  uint64_t magnitude = value.Wide || negative ? value.Integer : static_cast<uint32_t>(value.Integer);
  if (negative) magnitude = 0 - magnitude;

  const int base = letter == 'o' ? 8 : AsciiLower(letter) == 'x' ? 16 : 10;
  char *const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, base).ptr;
  if (letter == 'X') std::transform(buffer.data(), end, buffer.data(), AsciiUpper);
  return WithSign(conversion, negative, {buffer.data(), end}, conversion.Precision);
}

TField RealField(const TConversion &conversion, double value, TDigits &buffer) {
  const int decimals = conversion.Precision < 0 ? DefaultDecimals : static_cast<int>(conversion.Precision);
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? WithSign(conversion, value < 0, {buffer.data(), result.ptr}, -1) : TField{};
}

TField ValueField(const TConversion &conversion, const TFormatValue &value, TDigits &buffer) {
  TField field;
  switch (conversion.Letter) {
    case 's': field.Body = conversion.Precision < 0 ? value.Text : value.Text.substr(0, conversion.Precision); break;
    case 'c':
      buffer[0] = static_cast<char>(value.Integer);
      field.Body = {buffer.data(), 1};
      break;
    case 'f': field = RealField(conversion, value.Real, buffer); break;
    default: field = IntegerField(conversion, value, buffer);
  }
  Justify(field, conversion.Width);
  return field;
}

FormatPiece PieceFor(char letter) {
  return letter == 's' ? FormatPiece::Text : letter == 'c' ? FormatPiece::Character : FormatPiece::Number;
}

// The one engine behind every entry point: hands `sink` each literal run and each converted value in turn.
template <typename Sink>
void Expand(std::string_view format, TFormatValues values, Sink &sink) {
  TValueQueue queue(values);
  TDigits buffer;
  while (!format.empty()) {
    const std::string_view literal = format.substr(0, format.find('%'));
    if (!literal.empty()) sink.Literal(literal);
    if (literal.size() == format.size()) return;

    const std::string_view start = format.substr(literal.size());
    format = start.substr(1);
    const TConversion conversion = TakeConversion(format, queue);
    if (const auto kind = KindWanted(conversion.Letter)) {
      const TFormatValue *value = queue.Take();
      if (!value || value->Kind != *kind) continue;
      sink.Value(PieceFor(conversion.Letter), ValueField(conversion, *value, buffer));
    } else if (conversion.Letter == '%') {
      sink.Literal("%");
    } else if (!Contains("npeEgG", conversion.Letter)) {
      // No conversion at all, as in "100%!".
      sink.Literal(start.substr(0, start.size() - format.size()));
    }
  }
}

struct TAppendSink {
  std::string &Out;
  void Literal(std::string_view text) { Out += text; }
  void Value(FormatPiece, const TField &field) { field.AppendTo(Out); }
};

struct TPieceSink {
  const std::function<void(FormatPiece, std::string_view)> &Take;
  void Literal(std::string_view text) { Take(FormatPiece::Template, text); }
  void Value(FormatPiece piece, const TField &field) {
    if (field.Plain()) return Take(piece, field.Body);
    std::string laidOut;
    field.AppendTo(laidOut);
    Take(piece, laidOut);
  }
};

}  // namespace

void FormatPieces(std::string_view format, TFormatValues values,
                  const std::function<void(FormatPiece, std::string_view)> &take) {
  TPieceSink sink{take};
  Expand(format, values, sink);
}

void AppendFormatList(std::string &out, std::string_view format, TFormatValues values) {
  TAppendSink sink{out};
  Expand(format, values, sink);
}

std::string FormatList(std::string_view format, TFormatValues values) {
  std::string result;
  AppendFormatList(result, format, values);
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
        TDigits buffer;
        ValueField(conversion, *value++, buffer).AppendTo(result);
        setting = rest;
        continue;
      }
    }
    result += c;
  }
  return result;
}
