// TFileBase: loading, walking and changing entries.
#include "vesk_api/filebase.h"

#include <algorithm>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/field_merge.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestDescriptionLine = 79;
constexpr size_t LongestText = UINT16_MAX;

uint16_t WithFlag(uint16_t flags, uint16_t flag, bool set) { return set ? flags | flag : flags & ~flag; }

std::string DescriptionText(const TCollection<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) {
    if (text.size() + line.size() + 2 > LongestText) break;
    text.append(line).append("\r\n");
  }
  return text;
}

}  // namespace

TFileDate TFileDate::From(time_t moment) {
  TFileDate date{TLocalTime::FromUnixTime(moment)};
  date.Second = 0;
  return date;
}

uint32_t TFileDate::Time() const { return Year == 0 ? 0 : Saturate<uint32_t>(UnixTime()); }

bool TFileBase::Open(std::string_view directory, std::string_view library) {
  Close();
  Path = JoinPath(AdjustPath(directory), "");
  Library = library;
  auto store = std::make_shared<TFileStore>();
  if (store->Open(Path)) Store = Latest = std::move(store);
  return IsOpen();
}

void TFileBase::Close() {
  Store = Latest = nullptr;
  DropResults();
  Loaded.reset();
  NextSlot = 0;
}

void TFileBase::Clear() { static_cast<TFileEntry &>(*this) = {}; }

std::shared_ptr<TFileStore> TFileBase::Newest() {
  if (Latest && Latest->Replaced()) {
    auto store = std::make_shared<TFileStore>();
    if (!store->Open(Path)) return nullptr;
    Latest = std::move(store);
  }
  return Latest;
}

TFileBase::TChange TFileBase::BeginChange() {
  if (!IsOpen()) return {};
  TFileLock lock = TFileStore::Lock(Path);
  auto store = lock ? Newest() : nullptr;
  return {std::move(lock), std::move(store)};
}

// Starts afresh in the newest files, without a result list.
bool TFileBase::Rewind() {
  DropResults();
  NextSlot = 0;
  auto store = Newest();
  if (!store) return false;
  Store = std::move(store);
  Store->ForgetGlances();
  return true;
}

void TFileBase::RestrictTo(const std::vector<std::string> &libraries) {
  Allowed.emplace();
  for (const std::string &library : libraries) Allowed->push_back(StringCrc32(library));
  std::ranges::sort(*Allowed);
}

bool TFileBase::Wants(uint32_t areaCrc) const {
  if (Allowed && !std::ranges::binary_search(*Allowed, areaCrc)) return false;
  return Library.empty() || areaCrc == StringCrc32(Library);
}

bool TFileBase::InLibrary(const FILEIDX &entry) const {
  return !(entry.Flags & FileFlagDeleted) && Wants(entry.AreaCrc);
}

std::vector<std::string> TFileBase::DescriptionLines(const TStoredFile &entry, std::string_view text) {
  std::vector<std::string> lines(1);
  for (const char c : text.substr(0, entry.Header.DescriptionLength)) {
    if (c == '\r') {
      lines.emplace_back();
    } else if (c != '\n' && lines.back().size() < LongestDescriptionLine) {
      lines.back() += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

bool TFileBase::Load(size_t slot) {
  const auto entry = Store->Read(slot);
  if (!entry) return false;
  const FILEHDR &header = entry->Header;
  const std::string text = Store->ReadText(*entry).value_or("");
  static_cast<TFileEntry &>(*this) = {
      .Area = header.Area,
      .Name = header.Name,
      .Complete = header.Complete.Str(),
      .UploadDate = TFileDate::From(header.UploadDate),
      .FileDate = TFileDate::From(header.FileDate),
      .Uploader = text.c_str() + std::min<size_t>(+header.DescriptionLength, text.size()),
      .Keyword = header.Keyword,
      .Unlisted = (header.Flags & FileFlagUnlisted) != 0,
      .CdRom = (header.Flags & FileFlagCdRom) != 0,
      .Size = header.Size,
      .DlTimes = header.DlTimes,
      .UploadTime = header.UploadDate,
      .FileTime = header.FileDate,
      .Reserved = header.Reserved};
  for (std::string &line : DescriptionLines(*entry, text)) Description.Add(std::move(line));
  Loaded = entry;
  LoadedFrom = Store;
  NextSlot = slot + 1;
  return true;
}

bool TFileBase::First(std::string_view pattern) {
  NextResult = 0;
  return (Results || Rewind()) && Next(pattern);
}

bool TFileBase::Next(std::string_view pattern) {
  if (!Store) return false;
  if (Results) {
    for (size_t result = NextResult; HasResult(result); result++) {
      if (!Load((*Results)[result])) continue;
      NextResult = result + 1;
      return true;
    }
    return false;
  }
  for (size_t slot = NextSlot; const FILEIDX *entry = Store->Glance(slot); slot++) {
    if (InLibrary(*entry) && MatchName(entry->Name, pattern) && Load(slot)) return true;
  }
  return false;
}

bool TFileBase::Previous() {
  if (!Store) return false;
  if (Results) {
    for (size_t after = NextResult; after-- > 1;) {
      if (!Load((*Results)[after - 1])) continue;
      NextResult = after;
      return true;
    }
    return false;
  }
  for (size_t after = NextSlot; after-- > 1;) {
    const FILEIDX *entry = Store->Glance(after - 1);
    if (entry && InLibrary(*entry) && Load(after - 1)) return true;
  }
  return false;
}

bool TFileBase::ReadResult(size_t index) {
  if (!HasResult(index) || !Load((*Results)[index])) return false;
  NextResult = index + 1;
  return true;
}

bool TFileBase::Read(std::string_view name) {
  if (!Results && !Rewind()) return false;
  const auto entry = Store ? FindNamed(*Store, name) : std::nullopt;
  return entry && Load(entry->Slot);
}

std::optional<TStoredFile> TFileBase::FindNamed(TFileStore &store, std::string_view name) const {
  for (const size_t slot : store.SlotsNamed(name, [this](uint32_t areaCrc) { return Wants(areaCrc); })) {
    if (auto entry = store.Read(slot); entry && InLibrary(entry->Index)) return entry;
  }
  return std::nullopt;
}

std::optional<TStoredFile> TFileBase::FindLoaded(TFileStore &store) const {
  if (!Loaded) return std::nullopt;
  if (LoadedFrom.lock().get() == &store) return store.Read(Loaded->Slot);
  const uint32_t areaCrc = Loaded->Index.AreaCrc;
  for (const size_t slot : store.SlotsNamed(Loaded->Index.Name, [&](uint32_t crc) { return crc == areaCrc; })) {
    auto entry = store.Read(slot);
    if (entry && entry->Index.AreaCrc == Loaded->Index.AreaCrc && entry->Index.Name == Loaded->Index.Name) return entry;
  }
  return std::nullopt;
}

// When the loaded entry is gone, another of its name must not get its fields.
std::optional<TStoredFile> TFileBase::FindToRewrite(TFileStore &store) const {
  return Loaded && EqualsNoCase(Loaded->Index.Name, Name) ? FindLoaded(store) : FindNamed(store, Name);
}

void TFileBase::StoreFields(TStoredFile &entry) {
  UploadTime = UploadDate.Time();
  FileTime = FileDate.Time();

  FILEHDR &header = entry.Header;
  header.Area = Area;
  header.Name = Name;
  header.Complete = Complete.size() <= header.Complete.MaxLength ? std::string_view(Complete) : std::string_view();
  header.Keyword = Keyword;
  header.Size = Size;
  header.DlTimes = DlTimes;
  header.FileDate = FileTime;
  header.UploadDate = UploadTime;
  header.Reserved = Reserved;
  header.Flags = WithFlag(WithFlag(header.Flags, FileFlagUnlisted, Unlisted), FileFlagCdRom, CdRom);

  entry.Index.AreaCrc = StringCrc32(Area);
  entry.Index.Name = Name;
  entry.Index.UploadDate = UploadTime;
  entry.Index.Flags = WithFlag(entry.Index.Flags, FileFlagUnlisted, Unlisted);
}

// Returns what follows the header.
std::string TFileBase::StoreFieldsAndText(TStoredFile &entry) {
  StoreFields(entry);
  const std::string description = DescriptionText(Description);
  const std::string uploader = Uploader.empty() ? "" : Uploader.substr(0, LongestText - 1) + '\0';
  entry.Header.DescriptionLength = description.size();
  entry.Header.UploaderLength = uploader.size();
  return description + uploader;
}

bool TFileBase::AppendFields(TFileStore &store, TStoredFile &entry) {
  return store.Append(entry, StoreFieldsAndText(entry));
}

void TFileBase::Rewritten(const TFileStore &store, const TStoredFile &entry) {
  Loaded = entry;
  LoadedFrom = Latest;
  if (&store == Store.get()) NextSlot = entry.Slot + 1;
}

bool TFileBase::Add() {
  const auto [lock, store] = BeginChange();
  if (!store || !store->RestoreLostIndex()) return false;
  TStoredFile entry{store->Count()};
  if (!AppendFields(*store, entry)) return false;
  Loaded = entry;
  LoadedFrom = store;
  return true;
}

bool TFileBase::ReplaceHeader() {
  const auto [lock, store] = BeginChange();
  auto entry = store ? FindToRewrite(*store) : std::nullopt;
  if (!entry) return false;

  const bool loadedEntry = Loaded && EqualsNoCase(Loaded->Index.Name, Name);
  const bool counting = loadedEntry && DlTimes >= Loaded->Header.DlTimes;
  const uint32_t downloads =
      counting ? SaturatingAdd(entry->Header.DlTimes, DlTimes - Loaded->Header.DlTimes) : DlTimes;
  if (loadedEntry) {
    // A download is counted long after the entry was loaded, and must not undo what the sysop changed meanwhile.
    TStoredFile edited = *Loaded;
    StoreFields(edited);
    entry->Header = MergeFields(entry->Header, Loaded->Header, edited.Header);
    entry->Index = MergeFields(entry->Index, Loaded->Index, edited.Index);
  } else {
    StoreFields(*entry);
  }
  entry->Header.DlTimes = downloads;
  if (!store->Rewrite(*entry)) return false;
  DlTimes = downloads;
  Rewritten(*store, *entry);
  return true;
}

bool TFileBase::Replace() {
  const auto [lock, store] = BeginChange();
  auto old = store ? FindToRewrite(*store) : std::nullopt;
  if (!old) return false;

  TStoredFile entry{old->Slot, old->Index};
  if (!AppendFields(*store, entry)) return false;
  Rewritten(*store, entry);
  old->Header.Flags |= FileFlagDeleted;
  return store->RewriteHeader(*old);
}

bool TFileBase::Delete() {
  DropResults();
  const auto [lock, store] = BeginChange();
  auto entry = store ? FindLoaded(*store) : std::nullopt;
  if (!entry) return false;

  entry->Index.Flags |= FileFlagDeleted;
  entry->Header.Flags = entry->Index.Flags;
  if (!store->Rewrite(*entry)) return false;
  Loaded.reset();
  return true;
}

size_t TFileBase::ChangeLibrary(std::string_view oldName, std::string_view newName) {
  const auto [lock, store] = BeginChange();
  const size_t count = store ? store->Count() : 0;
  size_t moved = 0;
  for (size_t slot = 0; slot < count; slot++) {
    auto entry = store->Read(slot);
    if (!entry || entry->Index.AreaCrc != StringCrc32(oldName)) continue;
    entry->Header.Area = newName;
    entry->Index.AreaCrc = StringCrc32(entry->Header.Area);
    if (store->Rewrite(*entry)) moved++;
  }
  return moved;
}

// New files come with their name order, so that the first list by name need not build it.
bool TFileBase::Pack() {
  const auto [lock, store] = BeginChange();
  if (!store || !store->Pack() || !Rewind()) return false;
  (void)WriteNameOrder(Path, *Store);
  return true;
}

bool TFileBase::ReplaceAll(const std::vector<TFileEntry> &entries) {
  const auto [lock, store] = BeginChange();
  const auto write = [&](TFileStore::TEdition &edition) {
    for (const TFileEntry &file : entries) {
      static_cast<TFileEntry &>(*this) = file;
      TStoredFile entry;
      const std::string text = StoreFieldsAndText(entry);
      edition.Add(entry, text);
    }
    return true;
  };
  Loaded.reset();
  if (!store || !store->Replace(write) || !Rewind()) return false;
  (void)WriteNameOrder(Path, *Store);
  return true;
}
