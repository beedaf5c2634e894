// Filling a record's fields by name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "starter/mksystem/source.h"

// Decimal, hexadecimal after "0x", or a word that stands for a number.
std::optional<uint32_t> NumberOf(std::string_view text);

// Nothing when the value does not fit the field.
template <typename Field>
std::optional<Field> ValueOf(std::string_view text) {
  if constexpr (std::is_integral_v<Field>) {
    const auto number = NumberOf(text);
    if (!number || *number > static_cast<uint32_t>(std::numeric_limits<Field>::max())) return std::nullopt;
    return static_cast<Field>(*number);
  } else {
    if (Field(text) != text) return std::nullopt;
    return Field(text);
  }
}

template <typename Record>
struct TField {
  std::string_view Name;
  bool (*Set)(Record &, std::string_view);
};

// A macro, because neither a reference nor a pointer may lead to a packed number.
#define FIELD_AS(name, member)                                 \
  {                                                            \
#name, [](auto &record, std::string_view text) {             \
      const auto value = ValueOf<decltype(record.member)>(text); \
      if (value) record.member = *value;                         \
      return value.has_value();                                  \
    } \
  }
#define FIELD(name) FIELD_AS(name, name)

template <typename Record, size_t Count>
[[nodiscard]] bool Fill(std::type_identity_t<Record> &record, const TField<Record> (&fields)[Count],
                        const TSection &section) {
  return std::ranges::all_of(section.Settings, [&](const TSetting &setting) {
    const auto *field = std::ranges::find(fields, setting.Name, &TField<Record>::Name);
    if (field == std::end(fields)) return Complain(setting.Where, "no such field");
    return field->Set(record, setting.Value) || Complain(setting.Where, "the value does not fit the field");
  });
}
