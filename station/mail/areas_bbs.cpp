#include "station/mail/areas_bbs.h"

#include "station/mail/echo_service.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

// A location is a path behind a format's prefix letter, a board number of the Hudson base, or else a *.MSG directory.
TBaseLocation BaseAt(std::string_view location, const TConfig &config) {
  for (const TStorageFormat &format : StorageFormats) {
    if (format.AreasBbsPrefix != NoAreasBbsPrefix && location.front() == format.AreasBbsPrefix) {
      return {format.Code, TConfig::AdjustPath(location.substr(1))};
    }
  }
  if (!IsDigit(location.front())) return {StorageFido, TConfig::FixPath(location)};
  return {StorageHudson, config.HudsonBase.Str(), static_cast<uint8_t>(LeadingNumber(location))};
}

// An area without files of its own here is written as "P".
std::string LocationColumn(const MESSAGE &area) {
  constexpr std::string_view NoFiles = "P";
  const TStorageFormat *format = FindStorageFormat(area.Storage);
  if (format == nullptr || !format->HasFiles) return Format("%-30s", NoFiles);
  if (format->HasBoards) return Format("%-30d", area.Board);
  if (format->AreasBbsPrefix == NoAreasBbsPrefix) return Format("%-30s", area.Path);
  return Format("%c%-30s", format->AreasBbsPrefix, area.Path);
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

bool WriteAreasBbs(const TConfig &config) {
  if (config.AreasBbs.empty() || (FileExists(config.AreasBbs) && !ReadFile(config.AreasBbs))) return false;

  std::string text = Format("%s ! %s\n;\n", config.SystemName, config.Sysop);
  TMsgData areas(config.SystemPath);
  TEchoLink links(config.SystemPath);
  for (bool more = areas.First(); more; more = areas.Next()) {
    if (!IsEcho(areas)) continue;
    text += Format("%s %-30s", LocationColumn(areas), areas.EchoTag);
    links.Load(areas.EchoTag);
    for (const ECHOLINK &link : links) text += ' ' + AddressText(link.LinkAddress());
    text += '\n';
  }
  for (const TAreasBbsEntry &entry : ReadAreasBbs(config)) {
    if (!areas.ReadEcho(entry.Tag)) text += entry.Line + '\n';
  }
  return ReplaceFile(config.AreasBbs, text + ";\n", Durability::Synced);
}
