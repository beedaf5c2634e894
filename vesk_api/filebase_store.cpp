#include "vesk_api/filebase_store.h"

#include "vesk_api/filebase_order.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/replace_together.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view IndexName = "filebase.idx";
constexpr std::string_view DataName = "filebase.dat";
constexpr size_t BlockEntries = 256;
constexpr size_t PassWindow = 64 * 1024;
constexpr uint64_t CloseEntries = 2048;  // apart at most, for a window to pay
// Building the table of all names costs about as much as a look-up by the name order for every so many entries.
constexpr size_t EntriesPerLookUp = 256;

}  // namespace

TFileLock TFileStore::Lock(std::string_view directory, TFileLock::Wait wait) {
  return TFileLock(JoinPath(directory, IndexName), wait);
}

bool TFileStore::Open(std::string_view directory) {
  const std::string indexPath = JoinPath(directory, IndexName);
  const std::string dataPath = JoinPath(directory, DataName);
  const TFileLock lock = Lock(directory);
  Directory = directory;
  return lock && SettleReplacement({indexPath, dataPath}) && Index.Open(indexPath, FileMode::Create) &&
         Data.Open(dataPath, FileMode::Create);
}

const FILEIDX *TFileStore::Glance(size_t slot) {
  if (slot < BlockStart || slot >= BlockStart + Block.size()) {
    BlockStart = slot - slot % BlockEntries;
    Block = Index.ReadAll(BlockStart, BlockEntries).value_or(std::vector<FILEIDX>());
  }
  return slot < BlockStart + Block.size() ? &Block[slot - BlockStart] : nullptr;
}

// A look-up by the name order costs a few reads in each library, and the table all of the index and its names.
std::vector<size_t> TFileStore::SlotsNamed(std::string_view name, const TWanted &wanted) {
  if (!NamesWanted && OrderLookUps++ < Count() / EntriesPerLookUp + 1) {
    if (auto slots = FromNameOrder(name, wanted)) return *std::move(slots);
    NamesWanted = true;
    std::vector<size_t> slots;
    const auto entries = Index.ReadAll().value_or(std::vector<FILEIDX>());
    for (size_t slot = 0; slot < entries.size(); slot++) {
      if (EqualsNoCase(entries[slot].Name, name)) slots.push_back(slot);
    }
    return slots;
  }
  NamesWanted = true;
  for (const FILEIDX &entry : Index.ReadAll(NamedCount).value_or(std::vector<FILEIDX>())) {
    Names[ToLower(entry.Name)].push_back(NamedCount++);
  }
  const auto found = Names.find(ToLower(name));
  return found != Names.end() ? found->second : std::vector<size_t>();
}

bool TFileStore::RebuildNameOrderIfFree() {
  const TFileLock lock = Lock(Directory, TFileLock::Wait::No);
  return lock && !Replaced() && WriteNameOrder(Directory, *this);
}

std::optional<std::vector<size_t>> TFileStore::FromNameOrder(std::string_view name, const TWanted &wanted) {
  TNameSearch search = SearchNameOrder(Directory, *this, name, wanted);
  if (!search.Slots && search.Unfit && RebuildNameOrderIfFree())
    search = SearchNameOrder(Directory, *this, name, wanted);
  return std::move(search.Slots);
}

std::optional<TStoredFile> TFileStore::Read(size_t slot) const {
  const auto index = Index.Read(slot);
  return index ? Read(slot, *index) : std::nullopt;
}

std::optional<TStoredFile> TFileStore::Read(size_t slot, const FILEIDX &index) const {
  if (index.Flags & FileFlagDeleted) return std::nullopt;
  TStoredFile entry{slot, index};
  if (!Data.ReadAt(index.Position, entry.Header) || entry.Header.Magic != FileHeaderMagic) return std::nullopt;
  return entry;
}

std::optional<TStoredFile> TFileStore::Read(size_t slot, const FILEIDX &index, TPass &pass) const {
  if (index.Flags & FileFlagDeleted) return std::nullopt;
  const bool inWindow =
      index.Position >= pass.Start && index.Position - pass.Start + sizeof(FILEHDR) <= pass.Window.size();
  if (!inWindow) {
    // Only entries that lie close together, as those of one library among few do, are worth a window.
    const bool close = index.Position >= pass.Last && index.Position - pass.Last < CloseEntries;
    pass.Start = index.Position;
    pass.Window = Data.ReadBytes(index.Position, close ? PassWindow : sizeof(FILEHDR)).value_or("");
    if (pass.Window.size() < sizeof(FILEHDR)) return std::nullopt;
  }
  pass.Last = index.Position;
  TStoredFile entry{slot, index,
                    RecordFrom<FILEHDR>(std::string_view(pass.Window).substr(index.Position - pass.Start))};
  if (entry.Header.Magic != FileHeaderMagic) return std::nullopt;
  return entry;
}

std::optional<std::string> TFileStore::ReadText(const TStoredFile &entry) const {
  return Data.ReadBytes(entry.Index.Position + sizeof(FILEHDR),
                        entry.Header.DescriptionLength + entry.Header.UploaderLength);
}

bool TFileStore::RewriteHeader(const TStoredFile &entry) {
  return Data.WriteAt(entry.Index.Position, BytesOf(entry.Header));
}

// An entry that changes its library, or its name other than in letter case, leaves its place in the name order.
void TFileStore::KeepNameOrder(size_t slot, const FILEIDX &next) {
  const auto now = Index.Read(slot);
  if (!now || now->AreaCrc != next.AreaCrc || !EqualsNoCase(now->Name, next.Name))
    (void)RemoveFile(NameOrderPath(Directory));
}

bool TFileStore::Rewrite(const TStoredFile &entry) {
  ForgetGlances();
  KeepNameOrder(entry.Slot, entry.Index);
  return RewriteHeader(entry) && Index.Write(entry.Slot, entry.Index);
}

bool TFileStore::Append(TStoredFile &entry, std::string_view text) {
  ForgetGlances();
  const uint64_t end = Data.Size();
  if (end > UINT32_MAX || !Data.Extend(end, std::string(BytesOf(entry.Header)).append(text))) return false;
  entry.Index.Position = static_cast<uint32_t>(end);
  if (entry.Slot < Count()) KeepNameOrder(entry.Slot, entry.Index);
  if (entry.Slot < Count() ? Index.Write(entry.Slot, entry.Index) : Index.Append(entry.Index).has_value()) return true;
  (void)Data.Truncate(end);
  return false;
}

bool TFileStore::RestoreLostIndex() {
  if (Count() > 0) return true;
  std::vector<FILEIDX> entries;
  const uint64_t end = Data.Size();
  for (uint64_t position = 0; position + sizeof(FILEHDR) <= end;) {
    FILEHDR header;
    if (!Data.ReadAt(position, header)) return false;
    if (header.Magic != FileHeaderMagic) {
      position++;  // damage: look for the next header
      continue;
    }
    if (!(header.Flags & FileFlagDeleted)) {
      entries.push_back({StringCrc32(header.Area), header.Name, header.UploadDate, static_cast<uint32_t>(position),
                         static_cast<uint16_t>(header.Flags & FileFlagUnlisted)});
    }
    position += sizeof header + header.DescriptionLength + header.UploaderLength;
  }
  ForgetGlances();
  return Index.AppendAll(entries).has_value();
}

// A damaged entry is left out; one that cannot be read stops the copy, since it may be sound.
bool TFileStore::CopyEntry(size_t slot, TEdition &edition) const {
  const auto stored = Index.Read(slot);
  if (!stored) return false;
  if (stored->Flags & FileFlagDeleted) return true;
  const auto header = Data.ReadBytes(stored->Position, sizeof(FILEHDR));
  if (!header) return false;
  TStoredFile entry{slot, *stored, RecordFrom<FILEHDR>(*header)};
  if (header->size() < sizeof(FILEHDR) || entry.Header.Magic != FileHeaderMagic) return true;
  const auto text = ReadText(entry);
  if (!text) return false;

  // Text that the end of the file cut short must not reach into the next entry.
  entry.Header.DescriptionLength = std::min<size_t>(+entry.Header.DescriptionLength, text->size());
  entry.Header.UploaderLength = text->size() - entry.Header.DescriptionLength;
  edition.Add(entry, *text);
  return true;
}

void TFileStore::TEdition::Add(TStoredFile entry, std::string_view text) {
  entry.Index.Position = static_cast<uint32_t>(Data.Size());
  Index.Write(BytesOf(entry.Index));
  Data.Write(BytesOf(entry.Header));
  Data.Write(text);
}

bool TFileStore::Pack() {
  const size_t count = Count();
  // The index was lost, and the data is all that is left of the catalogue.
  if (count == 0) return Data.Size() == 0;

  return Replace([&](TEdition &edition) {
    for (size_t slot = 0; slot < count; slot++) {
      if (!CopyEntry(slot, edition)) return false;
    }
    return true;
  });
}

bool TFileStore::Replace(const std::function<bool(TEdition &)> &write) {
  return ReplaceTogether({Index.Path(), Data.Path()}, [&](TNewFiles &files) {
    TEdition edition{files[0], files[1]};
    return write(edition);
  });
}
