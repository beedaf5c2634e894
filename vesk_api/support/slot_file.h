// A file that holds the short lists of many owners, mixed: each record is a slot, in use by one owner or free.
// Nothing is ever moved or cut off, so saving one list leaves all others where they are.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "vesk_api/support/change_watch.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

// `Record` has a field `Free` and an operation `Owner()`. Every operation takes the lock for itself.
template <typename Record>
class TSlotFile {
 public:
  explicit TSlotFile(std::string path) : Path(std::move(path)) {}

  // In file order. A missing file has none.
  [[nodiscard]] std::optional<std::vector<Record>> Load(uint32_t owner) {
    std::vector<Record> records;
    // A file held open tells under the lock, in the stat that follows it, that the name still gives it.
    const bool held = Reader.File.IsOpen();
    if (!held && !FileExists(Path)) return records;
    const TFileLock lock(Path);
    if (!lock) return std::nullopt;
    auto stamp = Reader.File.Held(Path);
    if (!stamp && held && !FileExists(Path)) return records;
    if (!stamp) stamp = Reader.File.Follow(Path, FileMode::Read);
    if (!stamp || !Survey(*stamp)) return std::nullopt;
    for (const size_t slot : Owned[owner]) {
      const auto record = Reader.File.Read(slot);
      if (!record) return std::nullopt;
      if (!record->Free && record->Owner() == owner) records.push_back(*record);
    }
    return records;
  }

  // Fills the owner's old slots and the free ones in file order, appends the rest and frees what is left over.
  [[nodiscard]] bool Save(uint32_t owner, std::span<const Record> records) {
    return Edit([&](TRecordFile<Record> &file) {
      const auto stored = file.ReadAll();
      return stored && Store(file, *stored, owner, records);
    });
  }

  // Saves what `rework` makes of the owner's stored records, under the same lock as their reading, so that no other
  // line can change them in between. Gives the records saved.
  [[nodiscard]] std::optional<std::vector<Record>> Rework(uint32_t owner, const auto &rework) {
    std::optional<std::vector<Record>> saved;
    const bool done = Edit([&](TRecordFile<Record> &file) {
      const auto stored = file.ReadAll();
      if (!stored) return false;
      std::vector<Record> owned;
      std::ranges::copy_if(*stored, std::back_inserter(owned),
                           [&](const Record &record) { return !record.Free && record.Owner() == owner; });
      saved = rework(std::move(owned));
      return Store(file, *stored, owner, *saved);
    });
    if (!done) saved.reset();
    return saved;
  }

  // Lets `change` alter the records in use, of all owners.
  [[nodiscard]] bool ChangeEach(const auto &change) {
    return Edit([&](TRecordFile<Record> &file) {
      return file.ChangeEach([&](Record &record) {
        if (!record.Free) change(record);
      });
    });
  }

 private:
  bool Edit(const auto &edit) {
    const TFileLock lock(Path);
    TRecordFile<Record> file;
    if (!lock || !file.Open(Path, FileMode::Create)) return false;
    Surveyed = false;
    Watch.Changed(Path);
    const bool done = edit(file);
    Watch.Announce(Path);
    return done;
  }

  bool Store(TRecordFile<Record> &file, const std::vector<Record> &stored, uint32_t owner,
             std::span<const Record> records) {
    std::vector<std::pair<size_t, Record>> writes;
    for (size_t slot = 0; slot < stored.size(); slot++) {
      const Record &old = stored[slot];
      if (old.Free ? records.empty() : old.Owner() != owner) continue;
      const Record record = records.empty() ? Record{.Free = 1} : records.front();
      if (!records.empty()) records = records.subspan(1);
      if (BytesOf(record) != BytesOf(old)) writes.emplace_back(slot, record);
    }
    // Growing is what fails on a full disk, so it comes before the old list is touched.
    if (!records.empty() && !file.AppendAll(records)) return false;
    for (const auto &[slot, record] : writes) {
      if (!file.Write(slot, record)) return false;
    }
    return true;
  }

  // A run loads list after list, and must not read the whole file for each.
  bool Survey(const TFileInfo &stamp) {
    if (!Watch.Changed(stamp) && Surveyed) return true;
    Owned.clear();
    const auto stored = Reader.File.ReadAll();
    for (size_t slot = 0; stored && slot < stored->size(); slot++) {
      if (const Record &record = (*stored)[slot]; !record.Free) Owned[record.Owner()].push_back(slot);
    }
    Surveyed = stored.has_value();
    return Surveyed;
  }

  // Kept open from one load to the next while the name stays its. A copy opens its own.
  struct TReader {
    TReader() = default;
    TReader(const TReader &) {}
    TReader &operator=(const TReader &other) {
      if (this != &other) File.Close();
      return *this;
    }
    TRecordFile<Record> File;
  };

  std::string Path;
  TReader Reader;
  TChangeWatch Watch;
  bool Surveyed = false;
  std::unordered_map<uint32_t, std::vector<uint32_t>> Owned;
};
