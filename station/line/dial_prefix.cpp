#include "station/line/dial_prefix.h"

#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

std::string TranslatePrefix(std::string_view number, std::string_view costFile) {
  const std::string rules = ReadFile(costFile).value_or("");
  for (const std::string_view line : SplitLines(rules)) {
    const auto words = SplitWords(line, " ");
    if (words.size() < 2 || words[0] != "Prefix") continue;
    const std::string_view match = words[1] == "-" ? "" : words[1];
    if (!number.starts_with(match)) continue;
    if (words.size() == 2) break;
    return std::string(words[2] == "/" ? "" : words[2]).append(number.substr(match.size()));
  }
  return std::string(number);
}
