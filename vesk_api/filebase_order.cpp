#include "vesk_api/filebase_order.h"

#include <algorithm>
#include <bit>

#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view OrderName = ".vesk-filebase.order";
constexpr size_t ChunkSlots = 256;  // read from a library's slots at a time
constexpr size_t SlotSize = sizeof(uint32_t);

// Names compare by their capitals, as LessNoCase does.
std::string KeyOf(const FILEIDX &entry) { return ToUpper(entry.Name); }

// The most entries added since the file was written that a list merges in; with more, the file is written anew.
size_t TailLimit(size_t covered) { return covered / 16 + 256; }

bool Before(const std::string &key, size_t slot, const std::string &otherKey, size_t otherSlot) {
  const int order = key.compare(otherKey);
  return order < 0 || (order == 0 && slot < otherSlot);
}

// For a heap with the least on top.
template <typename Head>
bool After(const Head &a, const Head &b) {
  return Before(b.Key, b.Slot, a.Key, a.Slot);
}

struct TPlace {
  uint32_t AreaCrc;
  uint64_t Prefix;  // the key's first eight bytes, which decide most comparisons at once
  std::string Key;
  uint32_t Slot;
};

// The entries that are not deleted, by library and then by name.
std::vector<TPlace> PlacesByName(const std::vector<FILEIDX> &entries) {
  std::vector<TPlace> places;
  for (uint32_t slot = 0; slot < entries.size(); slot++) {
    const FILEIDX &entry = entries[slot];
    if (entry.Flags & FileFlagDeleted) continue;
    std::string key = KeyOf(entry);
    uint64_t prefix = 0;
    for (size_t i = 0; i < sizeof prefix; i++)
      prefix = prefix << 8 | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
    places.push_back({entry.AreaCrc, prefix, std::move(key), slot});
  }
  std::ranges::sort(places, [](const TPlace &a, const TPlace &b) {
    if (a.AreaCrc != b.AreaCrc) return a.AreaCrc < b.AreaCrc;
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return Before(a.Key, a.Slot, b.Key, b.Slot);
  });
  return places;
}

// The header and the runs of the file, when it matches the index of `store`, leaves no more entries to the merge than
// it may, and has the slots its runs count.
bool ReadMatching(std::string_view directory, const TFileStore &store, TFile &file, NAMEORDER &header,
                  std::vector<NAMERUN> &runs, uint64_t &slotsStart) {
  if (!file.Open(NameOrderPath(directory), FileMode::Read) || !file.ReadAt(0, header)) return false;
  const auto info = store.IndexInfo();
  const size_t count = store.Count();
  if (header.Magic != NameOrderMagic || !info || info->Device != header.IndexDevice ||
      info->Inode != header.IndexInode || header.Covered > count || count - header.Covered > TailLimit(header.Covered))
    return false;
  if (header.Covered > 0) {
    const auto last = store.IndexEntry(header.Covered - 1);
    if (!last || last->Position != header.LastPosition || StringCrc32(KeyOf(*last)) != header.LastNameCrc) return false;
  }

  slotsStart = sizeof header + uint64_t{header.Runs} * sizeof(NAMERUN);
  const uint64_t size = file.Size();
  const auto bytes = slotsStart <= size ? file.ReadBytes(sizeof header, slotsStart - sizeof header) : std::nullopt;
  if (!bytes || bytes->size() != slotsStart - sizeof header) return false;
  const uint64_t slots = (size - slotsStart) / SlotSize;
  for (uint32_t i = 0; i < header.Runs; i++) {
    const auto run = RecordFrom<NAMERUN>(std::string_view(*bytes).substr(i * sizeof(NAMERUN)));
    if (uint64_t{run.First} + run.Count > slots) return false;
    runs.push_back(run);
  }
  return true;
}

}  // namespace

std::string NameOrderPath(std::string_view directory) { return JoinPath(directory, OrderName); }

bool WriteNameOrder(std::string_view directory, const TFileStore &store) {
  const auto info = store.IndexInfo();
  const auto entries = store.IndexEntries();
  if (!info || !entries || entries->size() > UINT32_MAX) return false;

  const std::vector<TPlace> places = PlacesByName(*entries);
  std::vector<NAMERUN> runs;
  for (uint32_t place = 0; place < places.size(); place++) {
    if (runs.empty() || runs.back().AreaCrc != places[place].AreaCrc) runs.push_back({places[place].AreaCrc, place, 0});
    runs.back().Count++;
  }
  NAMEORDER header{.IndexDevice = info->Device,
                   .IndexInode = info->Inode,
                   .Covered = static_cast<uint32_t>(entries->size()),
                   .Runs = static_cast<uint32_t>(runs.size())};
  if (!entries->empty()) {
    header.LastPosition = entries->back().Position;
    header.LastNameCrc = StringCrc32(KeyOf(entries->back()));
  }

  TScratchFile file(NameOrderPath(directory));
  file.Write(BytesOf(header));
  for (const NAMERUN &run : runs) file.Write(BytesOf(run));
  for (const TPlace &place : places) file.Write(BytesOf(place.Slot));
  return file.Commit();
}

struct TNameWalk::TRun {
  uint32_t AreaCrc = 0;
  uint64_t Offset = 0;  // of its next slots in the file
  uint32_t Left = 0;    // in the file
  std::vector<uint32_t> Slots;
  size_t At = 0;
  std::string LastKey;
  size_t LastSlot = 0;
  bool Started = false;
  bool Tail = false;  // the entries added since, of every wanted library
};

TNameWalk::TNameWalk(std::string_view directory, std::shared_ptr<const TFileStore> store)
    : Directory(directory), Store(std::move(store)) {}

TNameWalk::~TNameWalk() = default;

std::unique_ptr<TNameWalk> TNameWalk::Open(std::string_view directory, std::shared_ptr<const TFileStore> store,
                                           const TWanted &wanted) {
  std::unique_ptr<TNameWalk> walk(new TNameWalk(directory, std::move(store)));
  if (!walk->Begin(wanted)) return nullptr;
  return walk;
}

bool TNameWalk::Begin(const TWanted &wanted) {
  std::vector<NAMERUN> runs;
  uint64_t slotsStart = 0;
  if (!ReadMatching(Directory, *Store, File, Header, runs, slotsStart)) return false;
  for (const NAMERUN &run : runs) {
    if (wanted(run.AreaCrc)) Runs.push_back({run.AreaCrc, slotsStart + uint64_t{run.First} * SlotSize, run.Count});
  }
  AddTail(wanted);

  for (size_t run = 0; run < Runs.size(); run++) Advance(run);
  return !Dropped;
}

// The entries added since the file was written, as one more run of their own.
void TNameWalk::AddTail(const TWanted &wanted) {
  std::vector<std::pair<std::string, uint32_t>> tail;
  const auto entries = Store->IndexEntries(Header.Covered).value_or(std::vector<FILEIDX>());
  for (uint32_t slot = Header.Covered; const FILEIDX &entry : entries) {
    if (!(entry.Flags & FileFlagDeleted) && wanted(entry.AreaCrc)) tail.emplace_back(KeyOf(entry), slot);
    slot++;
  }
  if (tail.empty()) return;
  std::ranges::sort(tail);
  TRun &run = Runs.emplace_back();
  run.Tail = true;
  for (const auto &[key, slot] : tail) run.Slots.push_back(slot);
}

std::optional<uint32_t> TNameWalk::NextSlotOf(TRun &run) {
  if (run.At == run.Slots.size()) {
    if (run.Left == 0) return std::nullopt;
    const uint32_t take = std::min<uint32_t>(run.Left, ChunkSlots);
    const auto bytes = File.ReadBytes(run.Offset, uint64_t{take} * SlotSize);
    if (!bytes || bytes->size() != take * SlotSize) {
      run.Left = 0;
      return std::nullopt;
    }
    run.Slots.resize(take);
    bytes->copy(reinterpret_cast<char *>(run.Slots.data()), bytes->size());
    run.Offset += bytes->size();
    run.Left -= take;
    run.At = 0;
  }
  return run.Slots[run.At++];
}

// Puts the run's next entry among the heads. One that is not where the file has it shows that the file is out of step.
void TNameWalk::Advance(size_t index) {
  TRun &run = Runs[index];
  while (const auto slot = NextSlotOf(run)) {
    const auto entry = Store->IndexEntry(*slot);
    if (!entry) {
      Drop();
      continue;
    }
    std::string key = KeyOf(*entry);
    const bool inPlace = (run.Tail || (*slot < Header.Covered && entry->AreaCrc == run.AreaCrc)) &&
                         (!run.Started || Before(run.LastKey, run.LastSlot, key, *slot));
    if (!inPlace) {
      Drop();
      continue;
    }
    run.LastKey = key;
    run.LastSlot = *slot;
    run.Started = true;
    Heads.push_back({std::move(key), *slot, index});
    std::ranges::push_heap(Heads, After<THead>);
    return;
  }
}

std::optional<size_t> TNameWalk::Next() {
  if (Heads.empty()) return std::nullopt;
  std::ranges::pop_heap(Heads, After<THead>);
  const THead head = std::move(Heads.back());
  Heads.pop_back();
  Advance(head.Run);
  return head.Slot;
}

void TNameWalk::Drop() {
  if (!Dropped) (void)RemoveFile(NameOrderPath(Directory));
  Dropped = true;
}

namespace {

// Reading through the index, about as many entries cost as one step of a binary search.
constexpr size_t EntriesPerStep = 64;

struct TStep {
  std::string Key;
  uint32_t Slot;
};

bool InOrder(const std::optional<TStep> &a, const std::optional<TStep> &b) {
  return !a || !b || Before(a->Key, a->Slot, b->Key, b->Slot);
}

// The slots of one library that have `key`. False when what it reads is not as the file has it.
class TRunSearch {
 public:
  TRunSearch(const TFile &file, const TFileStore &store, uint32_t covered, uint64_t start, const NAMERUN &run)
      : File(file), Store(store), Covered(covered), Start(start + uint64_t{run.First} * SlotSize), Run(run) {}

  bool Find(const std::string &key, std::vector<size_t> &slots) const {
    uint32_t low = 0;
    uint32_t high = Run.Count;
    std::optional<TStep> below;  // at low - 1
    std::optional<TStep> above;  // at high
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      const auto step = At(middle);
      if (!step || !InOrder(below, step) || !InOrder(step, above)) return false;
      if (step->Key < key) {
        below = step;
        low = middle + 1;
      } else {
        above = step;
        high = middle;
      }
    }
    for (uint32_t place = low; place < Run.Count; place++) {
      const auto step = place == high && above ? above : At(place);
      if (!step || !InOrder(below, step)) return false;
      if (step->Key != key) break;
      slots.push_back(step->Slot);
      below = step;
    }
    return true;
  }

 private:
  std::optional<TStep> At(uint32_t place) const {
    uint32_t slot = 0;
    if (!File.ReadAt(Start + uint64_t{place} * SlotSize, slot) || slot >= Covered) return std::nullopt;
    const auto entry = Store.IndexEntry(slot);
    if (!entry || entry->AreaCrc != Run.AreaCrc) return std::nullopt;
    return TStep{KeyOf(*entry), slot};
  }

  const TFile &File;
  const TFileStore &Store;
  uint32_t Covered;
  uint64_t Start;
  NAMERUN Run;
};

}  // namespace

TNameSearch SearchNameOrder(std::string_view directory, const TFileStore &store, std::string_view name,
                            const TNameWalk::TWanted &wanted) {
  TFile file;
  NAMEORDER header;
  std::vector<NAMERUN> runs;
  uint64_t slotsStart = 0;
  if (!ReadMatching(directory, store, file, header, runs, slotsStart)) return {.Unfit = true};
  std::erase_if(runs, [&](const NAMERUN &run) { return !wanted(run.AreaCrc); });
  size_t steps = 0;
  for (const NAMERUN &run : runs) steps += std::bit_width(run.Count) + 1;
  if (steps * EntriesPerStep > store.Count()) return {};

  std::vector<size_t> slots;
  const std::string key = ToUpper(name);
  for (const NAMERUN &run : runs) {
    if (!TRunSearch(file, store, header.Covered, slotsStart, run).Find(key, slots)) {
      (void)RemoveFile(NameOrderPath(directory));
      return {.Unfit = true};
    }
  }
  const auto tail = store.IndexEntries(header.Covered).value_or(std::vector<FILEIDX>());
  for (size_t slot = header.Covered; const FILEIDX &entry : tail) {
    if (wanted(entry.AreaCrc) && EqualsNoCase(entry.Name, name)) slots.push_back(slot);
    slot++;
  }
  std::ranges::sort(slots);
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return {.Slots = std::move(slots)};
}
