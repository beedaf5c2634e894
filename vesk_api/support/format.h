// The one printf-style formatter. Formats come from language files and settings as well as from code, so every value
// carries its own type and no format can crash: size letters ("%lu") are accepted and mean nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// One value to be formatted. Borrows a text.
struct TFormatValue {
  enum class Kinds { Integer, Real, Text };

  template <typename T>
  TFormatValue(const T &value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      Integer = static_cast<int64_t>(value);  // NOLINT(bugprone-signed-char-misuse): as printf
      Wide = sizeof(T) > sizeof(int32_t);
    } else if constexpr (std::is_floating_point_v<T>) {
      Kind = Kinds::Real;
      Real = value;
    } else {
      Kind = Kinds::Text;
      if constexpr (std::is_pointer_v<T>) {
        if (value) Text = value;
      } else {
        Text = value;
      }
    }
  }

  Kinds Kind = Kinds::Integer;
  bool Wide = false;
  int64_t Integer = 0;
  double Real = 0;
  std::string_view Text;
};

using TFormatValues = std::initializer_list<TFormatValue>;

// Where a piece of the result came from: the format itself, a "%s", a "%c" or a number.
enum class FormatPiece { Template, Text, Character, Number };

// Hands over the result piece by piece, for a caller that gives the template a meaning that values must not have.
void FormatPieces(std::string_view format, TFormatValues values,
                  const std::function<void(FormatPiece, std::string_view)> &take);

std::string FormatList(std::string_view format, TFormatValues values);
// The same text, added to the end of `out`: a caller that reuses one string makes no new one for each result.
void AppendFormatList(std::string &out, std::string_view format, TFormatValues values);

// Conversions: d i u o x X c s f, with flags, width and precision. One with no value of its kind prints nothing.
template <typename... Values>
std::string Format(std::string_view format, const Values &...values) {
  return FormatList(format, {values...});
}
template <typename... Values>
void AppendFormat(std::string &out, std::string_view format, const Values &...values) {
  AppendFormatList(out, format, {values...});
}

// For a setting such as the modem string "AT%C0DT%s": only a conversion that fits the next value is expanded, and
// every other '%' stands for itself.
std::string FormatSetting(std::string_view setting, TFormatValues values);
