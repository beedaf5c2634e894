// A database of two files: name.dat holds the records, and name.idx one entry for each, with the record's position
// and a mark for deleted ones. The index gives the order; an entry's number in it is the record's slot.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "vesk_api/support/change_watch.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/replace_together.h"

// `Record` begins with its own `Size`. `Entry` has a `Position`, `Live()`, `Describe(record)`, which copies in what it
// repeats of the record, and `KeyOf(record, kind)` for each of the `KeyKinds` ways to look a record up.
// Everything but Seek must be called under the lock that Open returns.
template <typename Record, typename Entry>
class TIndexedFile {
 public:
  struct TRow {
    size_t Slot;
    Entry Index;
    Record Data;
  };

  explicit TIndexedFile(const std::string &name) : DataPath(name + ".dat"), IndexPath(name + ".idx") {}

  // Locks the pair and opens the files that bear the names now, creating missing ones. They stay open afterwards.
  [[nodiscard]] std::optional<TFileLock> Open() { return Lock(false); }
  // The same, but nothing, and no file made, when there is no data file. Only files not held are looked for before the
  // lock; the stat that follows a held one tells under it whether the name still gives it.
  [[nodiscard]] std::optional<TFileLock> OpenExisting() {
    const bool held = Data.IsOpen();
    return held || Exists() ? Lock(held) : std::nullopt;
  }

  size_t Count() const { return Index.Count(); }

  // The first live row from `slot` on, going by `step`.
  std::optional<TRow> Seek(size_t slot, int step) const {
    for (const size_t count = Count(); slot < count; slot += step) {
      if (auto row = Read(slot); row && row->Index.Live()) return row;
    }
    return std::nullopt;
  }

  // The first live row with that key which `accept` takes. Keys may collide, so `accept` compares the real thing.
  std::optional<TRow> Find(size_t kind, uint32_t key, const auto &accept) {
    std::vector<size_t> slots;
    for (auto [found, end] = Lookup(kind).equal_range(key); found != end; ++found) slots.push_back(found->second);
    std::sort(slots.begin(), slots.end());
    for (const size_t slot : slots) {
      if (auto row = Read(slot); row && row->Index.Live() && accept(*row)) return row;
    }
    return std::nullopt;
  }

  // The same through a key that the entries themselves repeat, `keyOf(entry)`, so that the records are read only for
  // the candidates. The first look-up of a `kind` reads through the index; a look-up kept for it from the second on.
  std::optional<TRow> FindThroughIndex(size_t kind, uint32_t key, const auto &keyOf, const auto &accept) {
    const auto take = [&](size_t slot) -> std::optional<TRow> {
      if (auto row = Read(slot); row && row->Index.Live() && accept(*row)) return row;
      return std::nullopt;
    };
    if (!EntryLookups.contains(kind)) {
      EntryLookups[kind];
      const auto entries = Index.ReadAll().value_or(std::vector<Entry>());
      for (size_t slot = 0; slot < entries.size(); slot++) {
        if (entries[slot].Live() && keyOf(entries[slot]) == key) {
          if (auto row = take(slot)) return row;
        }
      }
      return std::nullopt;
    }
    TLookup &lookup = EntryLookups[kind];
    if (lookup.empty()) {
      const auto entries = Index.ReadAll().value_or(std::vector<Entry>());
      lookup.reserve(entries.size());
      for (size_t slot = 0; slot < entries.size(); slot++) {
        if (entries[slot].Live()) lookup.emplace(keyOf(entries[slot]), slot);
      }
    }
    std::vector<size_t> slots;
    for (auto [found, end] = lookup.equal_range(key); found != end; ++found) slots.push_back(found->second);
    std::sort(slots.begin(), slots.end());
    for (const size_t slot : slots) {
      if (auto row = take(slot)) return row;
    }
    return std::nullopt;
  }

  // Finds a row that was read from `slot` earlier. Rows move when the files are replaced; while this one has not, it
  // is not mistaken for another with the same key.
  std::optional<TRow> FindAgain(size_t slot, size_t kind, uint32_t key, const auto &accept) {
    if (auto row = Read(slot); row && accept(*row)) return row->Index.Live() ? row : std::nullopt;
    return Find(kind, key, accept);
  }

  [[nodiscard]] std::optional<TRow> Append(Record record) {
    record.Size = sizeof(Record);
    const auto number = Data.Append(record);
    if (!number) return std::nullopt;
    const Entry entry = EntryFor(record, *number);
    const auto slot = Index.Append(entry);
    if (!slot) {
      (void)Data.Truncate(*number);
      return std::nullopt;
    }
    Remember(*slot, record);
    return TRow{*slot, entry, record};
  }

  [[nodiscard]] bool Write(const TRow &row, Record record) {
    record.Size = sizeof(Record);
    Entry entry = row.Index;
    entry.Describe(record);
    const size_t number = entry.Position / sizeof(Record);
    const bool sameEntry = BytesOf(entry) == BytesOf(row.Index);
    if (!Data.Write(number, record) || !(sameEntry || Index.Write(row.Slot, entry))) {
      (void)Data.Write(number, row.Data);
      return false;
    }
    if (!sameEntry || !SameKeys(record, row.Data)) Remember(row.Slot, record);
    return true;
  }

  [[nodiscard]] bool WriteEntry(size_t slot, const Entry &entry) {
    const bool written = Index.Write(slot, entry);
    Watch.Announce(IndexPath);
    return written;
  }

  // Deleted records too. `change` must leave alone what the index repeats and what records are looked up by.
  [[nodiscard]] bool ChangeEach(const auto &change) { return Data.ChangeEach(change); }

  // In index order. Nothing when the index was lost: it would pass for an empty database.
  [[nodiscard]] std::optional<std::vector<TRow>> LiveRows() const {
    std::vector<TRow> rows;
    rows.reserve(Count());
    const auto take = [&](size_t slot, const Entry &entry, const Record &data) { rows.push_back({slot, entry, data}); };
    if (IndexLost() || !ForEachLive(take)) return std::nullopt;
    return rows;
  }

  // Makes the records of `rows` the whole database, or leaves it as it was.
  [[nodiscard]] bool Replace(const std::vector<TRow> &rows) {
    const auto write = [&](TNewFiles &files) {
      for (size_t number = 0; number < rows.size(); number++) {
        files[0].Write(BytesOf(EntryFor(rows[number].Data, number)));
        files[1].Write(BytesOf(rows[number].Data));
      }
      return true;
    };
    return ReplaceTogether({IndexPath, DataPath}, write) && Follow();
  }

  // Whether a live entry names a record that the data file has lost, or holds only in part, as after a full disk or a
  // bad copy. Walks and LiveRows pass over such entries; `rows` is what LiveRows just gave.
  [[nodiscard]] bool RecordsLost(const std::vector<TRow> &rows) const {
    const auto entries = Index.ReadAll();
    if (!entries) return false;
    const auto live = std::ranges::count_if(*entries, [](const Entry &entry) { return entry.Live(); });
    return static_cast<size_t>(live) != rows.size();
  }

  // Refuses when records are lost, which it would drop for good.
  [[nodiscard]] bool Pack() {
    const auto rows = LiveRows();
    return rows && !RecordsLost(*rows) && Replace(*rows);
  }

  // Makes the index anew from the records. Those that the old index marks as deleted stay so.
  [[nodiscard]] bool Reindex() { return BuildIndex(Index.ReadAll().value_or(std::vector<Entry>())); }

  // To precede a change: one entry added to a lost index would make all the older records look like waste.
  [[nodiscard]] bool RestoreLostIndex() { return IndexSeenWhole || !IndexLost() || Reindex(); }

 private:
  bool Exists() const { return FileExists(DataPath); }
  using TLookup = std::unordered_multimap<uint32_t, uint32_t>;

  static Entry EntryFor(const Record &record, size_t number, Entry entry = {}) {
    entry.Describe(record);
    entry.Position = number * sizeof(Record);
    return entry;
  }

  static bool SameKeys(const Record &a, const Record &b) {
    for (size_t kind = 0; kind < Entry::KeyKinds; kind++) {
      if (Entry::KeyOf(a, kind) != Entry::KeyOf(b, kind)) return false;
    }
    return true;
  }

  // `existing`: fails, and makes nothing, when the data file is missing.
  std::optional<TFileLock> Lock(bool existing) {
    IndexSeenWhole = false;
    TFileLock lock(DataPath);
    if (!lock) return std::nullopt;
    // Replacing the pair renames the index first, under this lock, and a file held open keeps its identity from being
    // given to another. So while both files held still bear their names, nothing staged can be due: what a replacement
    // killed before that rename left is abandoned by whoever settles next.
    const auto data = Data.Held(DataPath);
    if (const auto index = data ? Index.Held(IndexPath) : std::nullopt) {
      if (Watch.Changed(index)) ForgetLookups();
      IndexSeenWhole = index->Size >= sizeof(Entry);
      return lock;
    }
    if ((existing && !data && !Exists()) || !SettleReplacement({IndexPath, DataPath}) || !Follow()) return std::nullopt;
    return lock;
  }

  bool Follow() {
    IndexSeenWhole = false;
    if (!Data.Follow(DataPath, FileMode::Create)) return false;
    const auto index = Index.Follow(IndexPath, FileMode::Create);
    if (!index) return false;
    if (Watch.Changed(index)) ForgetLookups();
    return true;
  }

  bool IndexLost() const { return Count() == 0 && Data.Count() > 0; }

  std::optional<TRow> Read(size_t slot) const {
    const auto entry = Index.Read(slot);
    const auto data = entry ? Data.Read(entry->Position / sizeof(Record)) : std::nullopt;
    if (!data) return std::nullopt;
    return TRow{slot, *entry, *data};
  }

  bool ForEachLive(const auto &visit) const {
    const auto entries = Index.ReadAll();
    const auto records = Data.ReadAll();
    if (!entries || !records) return false;
    for (size_t slot = 0; slot < entries->size(); slot++) {
      const Entry &entry = (*entries)[slot];
      const size_t number = entry.Position / sizeof(Record);
      if (entry.Live() && number < records->size()) visit(slot, entry, (*records)[number]);
    }
    return true;
  }

  // Built on first use and kept until another object changes a key. It may name slots that no longer have the key.
  const TLookup &Lookup(size_t kind) {
    TLookup &lookup = Lookups[kind];
    if (lookup.empty()) {
      lookup.reserve(Count());
      ForEachLive(
          [&](size_t slot, const Entry &, const Record &data) { lookup.emplace(Entry::KeyOf(data, kind), slot); });
    }
    return lookup;
  }

  void Remember(size_t slot, const Record &record) {
    for (size_t kind = 0; kind < Entry::KeyKinds; kind++) {
      if (!Lookups[kind].empty()) Lookups[kind].emplace(Entry::KeyOf(record, kind), slot);
    }
    for (auto &[kind, lookup] : EntryLookups) lookup.clear();  // built again from the index when next wanted
    Watch.Announce(IndexPath);
  }

  void ForgetLookups() {
    Lookups = {};
    for (auto &[kind, lookup] : EntryLookups) lookup.clear();
  }

  bool BuildIndex(const std::vector<Entry> &old) {
    const auto records = Data.ReadAll();
    if (!records) return false;
    std::vector<Entry> marks(records->size());
    for (const Entry &entry : old) {
      if (const size_t number = entry.Position / sizeof(Record); number < marks.size()) marks[number] = entry;
    }
    std::vector<Entry> entries;
    for (size_t number = 0; number < records->size(); number++) {
      const Record &record = (*records)[number];
      if (record.Size == sizeof(Record)) entries.push_back(EntryFor(record, number, marks[number]));
    }
    return SaveRecords(IndexPath, entries) && Follow();
  }

  std::string DataPath;
  std::string IndexPath;
  TRecordFile<Record> Data;
  TRecordFile<Entry> Index;
  TChangeWatch Watch;
  std::array<TLookup, Entry::KeyKinds> Lookups;
  std::unordered_map<size_t, TLookup> EntryLookups;  // present once a kind was looked up; empty until built
  // The stat that the lock made of the index held showed an entry. Until the lock is taken again or the files are
  // followed anew, nothing shrinks the index: other lines of ours need the lock, and ours only append and overwrite.
  bool IndexSeenWhole = false;
};
