// Changing a short file of records as a whole, and such a file of records that begin with their Size, seen through one
// current record.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

// Changes the file under its lock: `change` gets every record (none when the file is missing) and says whether they
// go back. The file is replaced, and then `afterwards` gets them while the lock is still held. False when the file
// cannot be locked, read or replaced, or when `change` or `afterwards` gives false; the file stays as it was unless
// only `afterwards` did.
template <typename Record, typename Change, typename Afterwards>
[[nodiscard]] bool EditRecords(std::string_view path, Change change, Afterwards afterwards) {
  const TFileLock lock(path);
  auto records = lock ? LoadRecordsOrNone<Record>(path) : std::nullopt;
  return records && change(*records) && SaveRecords(path, *records) && afterwards(std::as_const(*records));
}

template <typename Record, typename Change>
[[nodiscard]] bool EditRecords(std::string_view path, Change change) {
  return EditRecords<Record>(path, change, [](const std::vector<Record> &) { return true; });
}

// Takes the unwanted records out. Gives where the record that stood at `current`, or else the first kept one after it,
// stands now; that is the end when there is none.
template <typename Record, typename Predicate>
size_t EraseRecords(std::vector<Record> &records, size_t current, Predicate unwanted) {
  const auto at = records.begin() + static_cast<ptrdiff_t>(std::min(current, records.size()));
  const size_t keptBefore = std::count_if(records.begin(), at, std::not_fn(unwanted));
  std::erase_if(records, unwanted);
  return keptBefore;
}

// Deletes the records that `unwanted` picks, under the file's lock. `current` gives, from the records as they are, the
// place of the current one, or nothing to give up. Afterwards `show` gets the place of the record that followed it,
// else of the last; nothing when no record is left. False when nothing was deleted.
template <typename Record>
[[nodiscard]] bool DeleteRecords(std::string_view path,
                                 const std::function<std::optional<size_t>(const std::vector<Record> &)> &current,
                                 const std::function<bool(const Record &)> &unwanted,
                                 const std::function<void(std::optional<size_t>)> &show) {
  size_t place = 0;
  const auto erase = [&](std::vector<Record> &records) {
    const size_t before = records.size();
    const auto at = current(records);
    if (at) place = EraseRecords(records, *at, unwanted);
    return records.size() < before;
  };
  return EditRecords<Record>(path, erase, [&](const std::vector<Record> &records) {
    show(records.empty() ? std::nullopt : std::optional(std::min(place, records.size() - 1)));
    return true;
  });
}

// The inherited fields are the current record; a move that fails leaves them alone. A missing file is created.
template <typename Record>
class TRecordCursor : public Record {
 public:
  void New() { Fields() = {}; }
  bool First() { return Follow() && Load(0); }
  bool Next() { return Cursor && Load(*Cursor + 1); }
  bool Previous() { return Cursor.value_or(0) > 0 && Load(*Cursor - 1); }

  // The new record becomes the one that Update rewrites.
  [[nodiscard]] bool Add() {
    const TFileLock lock(FileName);
    const auto index = lock && Follow() ? File.Append(ToStore()) : std::nullopt;
    return index && Load(*index);
  }

  // Rewrites the record last loaded; fails when another process has changed or deleted it.
  [[nodiscard]] bool Update() {
    const TFileLock lock(FileName);
    if (!lock || !Cursor || !Follow()) return false;
    const auto unchanged = [&](const Record &record) { return BytesOf(record) == BytesOf(Loaded); };
    const auto inPlace = File.Read(*Cursor);
    const auto index = inPlace && unchanged(*inPlace) ? Cursor : IndexOf(unchanged);
    return index && File.Write(*index, ToStore()) && Load(*index);
  }

 protected:
  explicit TRecordCursor(std::string fileName) : FileName(std::move(fileName)) {}

  template <typename Predicate>
  bool LoadFirst(Predicate wanted) {
    const auto index = Follow() ? IndexOf(wanted) : std::nullopt;
    return index && Load(*index);
  }

  // Afterwards the record that followed the current one is current, else the last, else a blank one.
  template <typename Predicate>
  [[nodiscard]] bool DeleteIf(Predicate unwanted) {
    const auto current = [&](const std::vector<Record> &) { return std::optional(Cursor.value_or(0)); };
    return DeleteRecords<Record>(FileName, current, unwanted, [&](std::optional<size_t> place) {
      New();
      Cursor.reset();
      if (Follow() && place) Load(*place);
    });
  }

 private:
  Record &Fields() { return *this; }

  const Record &ToStore() {
    this->Size = sizeof(Record);
    return *this;
  }

  bool Follow() { return File.Follow(FileName, FileMode::Create) || File.Open(FileName, FileMode::Read); }

  template <typename Predicate>
  std::optional<size_t> IndexOf(Predicate wanted) const {
    const auto records = File.ReadAll().value_or(std::vector<Record>());
    const auto found = std::ranges::find_if(records, wanted);
    return found != records.end() ? std::optional<size_t>(found - records.begin()) : std::nullopt;
  }

  bool Load(size_t index) {
    const auto record = File.Read(index);
    if (!record) return false;
    Fields() = Loaded = *record;
    Cursor = index;
    return true;
  }

  std::string FileName;
  TRecordFile<Record> File;
  std::optional<size_t> Cursor;
  Record Loaded;
};
