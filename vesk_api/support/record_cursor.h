// A short, unordered file of records that begin with their Size, seen through one current record.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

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
    const TFileLock lock(FileName);
    auto records = lock && Follow() ? File.ReadAll() : std::nullopt;
    if (!records) return false;
    const auto current = records->begin() + static_cast<ptrdiff_t>(std::min(Cursor.value_or(0), records->size()));
    const size_t keptBefore = std::count_if(records->begin(), current, std::not_fn(unwanted));
    if (std::erase_if(*records, unwanted) == 0 || !SaveRecords(FileName, *records)) return false;
    New();
    Cursor.reset();
    if (Follow() && !records->empty()) Load(std::min(keptBefore, records->size() - 1));
    return true;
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
