/*
 * Applies the caller's rights to the file areas and turns entries and tags into paths. Areas are
 * read from their file on each call, so a changed area or right takes effect at the next one. A
 * tag made by TagOfEntry may be used much later, which is why PathToSend checks the right again
 * and can look the file up anew.
 */
#include "bbs/files/catalogue.h"

#include "vesk_api/config.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

std::vector<FILES> AreasWithRight(const TSessionContext &caller, TAreaRight right) {
  std::vector<FILES> areas;
  TFileData area(caller.Cfg->SystemPath);
  for (bool more = area.First(); more; more = area.Next()) {
    // Records without a key are skipped, since nothing could name them.
    if (!area.Key.empty() && right(*caller.User, area)) areas.push_back(area);
  }
  return areas;
}

std::optional<FILES> AreaWithRight(const TSessionContext &caller, TAreaRight right, std::string_view key) {
  TFileData area(caller.Cfg->SystemPath);
  // The order matters: the right can be judged only on a record that Read has loaded.
  if (key.empty() || !area.Read(key) || !right(*caller.User, area)) return std::nullopt;
  return static_cast<const FILES &>(area);
}

TFileBase OpenCatalogue(const TSessionContext &caller, TAreaRight right, std::optional<std::string_view> key) {
  std::vector<std::string> libraries;
  for (const FILES &area : AreasWithRight(caller, right)) {
    // The key only narrows the permitted areas, so naming an area does not open it to a caller
    // without the right.
    if (!key || EqualsNoCase(area.Key, *key)) libraries.push_back(area.Key.Str());
  }
  TFileBase base(caller.Cfg->SystemPath);
  base.RestrictTo(libraries);
  return base;
}

// An upload's entry is in capitals, and ZModem stores its file in lower case.
std::string PathInArea(const FILES &area, std::string_view name) {
  if (area.DownloadPath.empty()) return {};
  const std::string stored = JoinPath(AdjustPath(area.DownloadPath), name);
  const std::string lowered = WithLowerCaseName(stored);
  // For "GAME.ZIP", game.zip is returned only when it exists and GAME.ZIP does not. If both or
  // neither exist, the name stays as given.
  return !IsRegularFile(stored) && IsRegularFile(lowered) ? lowered : stored;
}

std::string PathOfEntry(const FILES &area, const TFileEntry &entry) {
  return entry.Complete.empty() ? PathInArea(area, entry.Name) : AdjustPath(entry.Complete);
}

FILETAG TagKeyOf(const TFileEntry &entry) {
  FILETAG tag;
  tag.Area = entry.Area;
  tag.Name = entry.Name;
  return tag;
}

std::optional<FILETAG> TagOfEntry(const TSessionContext &caller, const TFileEntry &entry) {
  const auto area = AreaWithRight(caller, MayDownload, entry.Area);
  if (!area) return std::nullopt;
  FILETAG tag = TagKeyOf(entry);
  tag.Size = entry.Size;
  tag.CdRom = entry.CdRom || area->CdRom;
  // Cut short, it could be another file's. PathToSend finds it again.
  if (const std::string path = PathOfEntry(*area, entry); path.size() <= tag.Complete.MaxLength) tag.Complete = path;
  return tag;
}

bool IsLibraryTag(const FILETAG &tag) { return !tag.Area.empty() && !tag.DeleteAfter; }

std::optional<std::string> PathToSend(const TSessionContext &caller, const FILETAG &tag) {
  // Tags outside the library carry their own path, and no area is consulted.
  if (!IsLibraryTag(tag)) return tag.Complete.Str();
  const auto area = AreaWithRight(caller, MayDownload, tag.Area);
  if (!area) return std::nullopt;
  // The tagged path is used while a file lies there. Otherwise the entry gives the path, and if
  // the entry is gone too, the old path is returned and may name no file.
  if (IsRegularFile(tag.Complete)) return tag.Complete.Str();
  TFileBase base(caller.Cfg->SystemPath, area->Key);
  return base.Read(tag.Name) ? PathOfEntry(*area, base) : tag.Complete.Str();
}
