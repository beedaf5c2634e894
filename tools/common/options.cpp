#include "tools/common/options.h"

#include <algorithm>

#include "vesk_api/support/path.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// An absolute path begins like an option, and "/kiosk/config.dat" must not purge anything.
bool IsOption(std::string_view word) {
  return word.starts_with('-') || (word.starts_with('/') && !Contains(word.substr(1), '/') && !FileExists(word));
}

}  // namespace

TOptions::TOptions(std::span<const char *const> words) {
  for (const std::string_view word : words) {
    if (IsOption(word)) {
      Options.push_back(word.substr(1));
    } else if (ConfigName.empty()) {
      ConfigName = word;
    }
  }
}

bool TOptions::Has(std::string_view letters) const {
  return std::ranges::any_of(Options, [&](std::string_view option) { return StartsWithNoCase(option, letters); });
}

std::optional<std::string_view> TOptions::Text(char letter) const {
  std::optional<std::string_view> text;
  for (const std::string_view option : Options) {
    if (!option.empty() && AsciiUpper(option.front()) == letter) text = option.substr(1);
  }
  return text;
}

std::optional<std::string_view> TOptions::Unknown(std::string_view letters) const {
  const auto unknown = std::ranges::find_if(Options, [&](std::string_view option) {
    return option.empty() || !Contains(letters, AsciiUpper(option.front()));
  });
  return unknown != Options.end() ? std::optional(*unknown) : std::nullopt;
}

std::optional<uint16_t> TOptions::Number(char letter) const {
  const auto text = Text(letter);
  if (!text) return std::nullopt;
  const int64_t number = LeadingNumber(*text);
  return number < 0 ? UINT16_MAX : Saturate<uint16_t>(number);
}
