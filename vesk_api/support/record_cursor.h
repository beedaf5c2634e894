// A short file of records seen through one current record.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/whole_file.h"

// Takes the unwanted records out. Gives where the record that stood at `current`, or else the first kept one after it,
// stands now; that is the end when there is none.
template <typename Record, typename Predicate>
size_t EraseRecords(std::vector<Record> &records, size_t current, Predicate unwanted) {
  const auto at = records.begin() + static_cast<ptrdiff_t>(std::min(current, records.size()));
  const size_t keptBefore = std::count_if(records.begin(), at, std::not_fn(unwanted));
  std::erase_if(records, unwanted);
  return keptBefore;
}

// What differs between the files that cursors show. A class states its own rules by deriving from these and hiding
// what differs.
template <typename Record>
struct TCursorRules {
  // A move that finds no record blanks the fields, which then stand for none; otherwise they stay as they were.
  static constexpr bool FailedMoveBlanks = false;
  // Reading a missing file creates it empty; otherwise only Add does.
  static constexpr bool ReadingCreates = true;
  // Delete leaves the fields as they were, with nothing loaded; otherwise the follower becomes current.
  static constexpr bool DeleteKeepsFields = false;
  // Whether `stored` is still the record that was loaded as `loaded`, where Update and Delete look for it: unless the
  // records have a key, it is when nobody has changed it.
  static bool Same(const Record &stored, const Record &loaded) { return BytesOf(stored) == BytesOf(loaded); }
  // In a file kept in order a record goes before the first other one whose OrderOf its own sorts Before, and rules
  // that say Sorted give those two; otherwise records stay where they were added, at the end.
  static constexpr bool Sorted = false;
};

// Picks every record, and lets a move go straight to its place.
struct TAnyRecord {
  bool operator()(const auto &) const { return true; }
};

// The inherited fields are the current record. The file is kept open, and every operation first follows a
// replacement of it by another line. A copy shares nothing with its original but what it has loaded.
template <typename Record, typename Rules = TCursorRules<Record>>
class TRecordCursor : public Record {
 public:
  virtual ~TRecordCursor() = default;

  virtual void New() { Fields() = {}; }
  bool First() { return LoadFirst(TAnyRecord()); }
  // With nothing loaded, the first.
  bool Next() { return LoadNext(TAnyRecord()); }
  bool Previous() { return LoadPrevious(TAnyRecord()); }

  // The new record becomes the one that Update rewrites.
  [[nodiscard]] bool Add() {
    const TFileLock lock(FileName);
    if (!lock) return false;
    const Record record = ToStore();
    if constexpr (Rules::Sorted) {
      return PutInOrder(record, std::nullopt);
    } else {
      const auto index = Follow(FileMode::Create) ? File.Append(record) : std::nullopt;
      return index && ShowWritten(*index, record);
    }
  }

  // Rewrites the record last loaded or added, wherever it stands now; fails when it is no longer there.
  [[nodiscard]] bool Update() {
    const TFileLock lock(FileName);
    const auto index = lock && Follow() ? LoadedPlace() : std::nullopt;
    return index && UpdateAt(*index);
  }

 protected:
  explicit TRecordCursor(std::string fileName) : FileName(std::move(fileName)) {}
  TRecordCursor(const TRecordCursor &other)
      : Record(other), FileName(other.FileName), Place(other.Place), Loaded(other.Loaded) {}
  TRecordCursor &operator=(const TRecordCursor &other) {
    Fields() = other;
    FileName = other.FileName;
    File.Close();
    Place = other.Place;
    Loaded = other.Loaded;
    return *this;
  }

  // What a class derives from the fields once a record is in them.
  virtual void Shown() {}
  // The record that the fields are written as.
  virtual Record ToStore() const {
    Record record = *this;
    if constexpr (requires { record.Size; }) record.Size = sizeof(Record);
    return record;
  }
  // Told when the file that the name stands for is opened; false when it is of no use.
  virtual bool Opened() { return true; }
  // Where the loaded record stands now in the file followed; nothing when it is gone or nothing is loaded.
  virtual std::optional<size_t> LoadedPlace() {
    if (!Loaded) return std::nullopt;
    const auto same = [this](const Record &stored) { return Rules::Same(stored, *Loaded); };
    const auto inPlace = Place ? File.Read(*Place) : std::nullopt;
    return inPlace && same(*inPlace) ? Place : Find(0, same);
  }

  // These move to the first record that `wanted` picks: from the start, after the current one (with nothing loaded,
  // from the start) or back from the current one.
  template <typename Wanted>
  bool LoadFirst(Wanted wanted) {
    return Moved(Follow() ? Find(0, wanted) : std::nullopt);
  }
  template <typename Wanted>
  bool LoadNext(Wanted wanted) {
    return Moved(Follow() ? Find(Place ? *Place + 1 : 0, wanted) : std::nullopt);
  }
  template <typename Wanted>
  bool LoadPrevious(Wanted wanted) {
    return Moved(Place && Follow() ? FindBefore(*Place, wanted) : std::nullopt);
  }
  bool LoadAt(size_t index) { return Moved(index); }

  // Writes the fields over the record at `index`. In a file kept in order a record whose place changes moves there,
  // in a new file.
  [[nodiscard]] bool UpdateAt(size_t index) {
    const Record record = ToStore();
    const auto stored = File.Read(index);
    if (!stored) return false;
    if constexpr (Rules::Sorted) {
      const auto from = Rules::OrderOf(*stored), to = Rules::OrderOf(record);
      if (Rules::Before(from, to) || Rules::Before(to, from)) return PutInOrder(record, index);
    }
    return File.Write(index, record) && ShowWritten(index, record);
  }

  // Deletes every record that `unwanted` picks; false when there is none. Afterwards, unless the rules keep the
  // fields, the nearest record that `shown` picks to where the current one followed is current, else a blank one.
  template <typename Unwanted, typename Shown = TAnyRecord>
  [[nodiscard]] bool DeleteIf(Unwanted unwanted, Shown shown = {}) {
    return Delete(
        [&](std::vector<Record> &records) -> std::optional<size_t> {
          const size_t before = records.size();
          if (!InStep(records)) return std::nullopt;
          const size_t place = EraseRecords(records, LoadedPlace().value_or(Place.value_or(0)), unwanted);
          return records.size() < before ? std::optional(place) : std::nullopt;
        },
        shown);
  }
  // Deletes the loaded record alone, found where it stands now.
  template <typename Shown = TAnyRecord>
  [[nodiscard]] bool DeleteLoaded(Shown shown = {}) {
    return Delete(
        [&](std::vector<Record> &records) -> std::optional<size_t> {
          const auto at = InStep(records) ? LoadedPlace() : std::nullopt;
          if (at) records.erase(records.begin() + static_cast<ptrdiff_t>(*at));
          return at;
        },
        shown);
  }

  // Opens the file that the name stands for now, unless it is open already.
  bool Follow() { return Follow(Rules::ReadingCreates ? FileMode::Create : FileMode::Update); }
  size_t Count() const { return File.Count(); }
  std::optional<Record> RecordAt(size_t index) const { return File.Read(index); }
  std::optional<std::vector<Record>> Records() const { return File.ReadAll(); }
  const std::string &FilePath() const { return FileName; }
  std::optional<size_t> Current() const { return Place; }
  const Record *LoadedRecord() const { return Loaded ? &*Loaded : nullptr; }
  // Update and Delete then act on no record that was loaded.
  void ForgetLoaded() { Loaded.reset(); }

 private:
  Record &Fields() { return *this; }

  bool Follow(FileMode mode) {
    if (File.Path() == FileName && !File.Replaced()) return true;
    if (!File.Open(FileName, mode) && !File.Open(FileName, FileMode::Read)) return false;
    if (Opened()) return true;
    File.Close();
    return false;
  }

  template <typename Wanted>
  std::optional<size_t> Find(size_t from, Wanted wanted) const {
    if constexpr (std::is_same_v<Wanted, TAnyRecord>) {
      return from;
    } else {
      const auto records = File.ReadAll(from).value_or(std::vector<Record>());
      const auto found = std::ranges::find_if(records, wanted);
      return found != records.end() ? std::optional<size_t>(from + (found - records.begin())) : std::nullopt;
    }
  }

  template <typename Wanted>
  std::optional<size_t> FindBefore(size_t end, Wanted wanted) const {
    if constexpr (std::is_same_v<Wanted, TAnyRecord>) {
      return end > 0 ? std::optional(end - 1) : std::nullopt;
    } else {
      const auto records = File.ReadAll(0, end).value_or(std::vector<Record>());
      const auto found = std::find_if(records.rbegin(), records.rend(), wanted);
      return found != records.rend() ? std::optional<size_t>(records.rend() - found - 1) : std::nullopt;
    }
  }

  // Puts `record` before the first other one that it sorts before, in a new file, once the one at `replaced` is out.
  bool PutInOrder(const Record &record, std::optional<size_t> replaced) {
    size_t index = 0;
    const auto insert = [&](std::vector<Record> &records) {
      if (replaced && *replaced >= records.size()) return false;
      if (replaced) records.erase(records.begin() + static_cast<ptrdiff_t>(*replaced));
      const auto order = Rules::OrderOf(record);
      const auto sortsAfter = [&](const Record &other) { return Rules::Before(order, Rules::OrderOf(other)); };
      const auto follower = std::ranges::find_if(records, sortsAfter);
      index = follower - records.begin();
      records.insert(follower, record);
      return true;
    };
    return EditRecords<Record>(FileName, insert) && ShowWritten(index, record);
  }

  bool Moved(std::optional<size_t> index) {
    const auto record = index ? File.Read(*index) : std::nullopt;
    if (record) {
      Show(*index, *record);
    } else if (Rules::FailedMoveBlanks) {
      New();
    }
    return record.has_value();
  }

  void Show(size_t index, const Record &record) {
    Fields() = record;
    Loaded = record;
    Place = index;
    Shown();
  }

  bool ShowWritten(size_t index, const Record &record) {
    if (!Follow()) return false;
    Show(index, record);
    return true;
  }

  // Whether `records`, loaded under the lock, are those of the file followed, so that places in one are places in the
  // other.
  bool InStep(const std::vector<Record> &records) { return Follow() && records.size() == File.Count(); }

  // `erase` takes the records out and gives where the current one, or else its follower, stands now; nothing when it
  // took none.
  template <typename Shown>
  bool Delete(const std::function<std::optional<size_t>(std::vector<Record> &)> &erase, Shown shown) {
    std::optional<size_t> place;
    const auto change = [&](std::vector<Record> &records) { return (place = erase(records)).has_value(); };
    return EditRecords<Record>(FileName, change, [&](const std::vector<Record> &records) {
      Place.reset();
      Loaded.reset();
      if (Rules::DeleteKeepsFields) return true;
      New();
      if (!records.empty() && Follow()) {
        const size_t near = std::min(*place, records.size() - 1);
        const auto after = Find(near, shown);
        Moved(after ? after : FindBefore(near, shown));
      }
      return true;
    });
  }

  std::string FileName;
  TRecordFile<Record> File;
  std::optional<size_t> Place;  // of the current record
  std::optional<Record> Loaded;
};
