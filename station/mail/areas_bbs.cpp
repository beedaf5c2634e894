#include "station/mail/areas_bbs.h"

#include "vesk_api/config.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

TBaseLocation BaseAt(std::string_view location, const TConfig &config) {
  const std::string path = TConfig::AdjustPath(location.substr(1));
  switch (location.front()) {
    case '$': return {StorageSquish, path};
    case '!': return {StorageJam, path};
    case '=': return {StorageAdept, path};
    default: break;
  }
  if (!IsDigit(location.front())) return {StorageFido, TConfig::FixPath(location)};
  return {StorageHudson, config.HudsonBase.Str(), static_cast<uint8_t>(LeadingNumber(location))};
}

}  // namespace

std::vector<TAreasBbsEntry> ReadAreasBbs(const TConfig &config) {
  const std::string text = ReadFile(config.AreasBbs).value_or("");
  const std::vector<std::string_view> lines = SplitLines(text);

  std::vector<TAreasBbsEntry> entries;
  for (size_t index = 1; index < lines.size(); index++) {
    std::string_view rest = lines[index];
    const std::string_view location = TakeWord(rest);
    const std::string_view tag = TakeWord(rest);
    if (tag.empty() || location.starts_with(';')) continue;
    entries.push_back({std::string(lines[index]), BaseAt(location, config), std::string(tag), std::string(Trim(rest))});
  }
  return entries;
}
