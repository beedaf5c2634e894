// Files that are a plain sequence of fixed-size records. A torn last record does not count, and is written over.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vesk_api/support/file.h"

// Takes no lock: a change that depends on what it read holds a TFileLock on the path, and calls Follow under it.
template <typename Record>
class TRecordFile {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  [[nodiscard]] bool Open(std::string_view path, FileMode mode) {
    Opened = File.Open(path, mode) ? FileInfo(File.Descriptor()) : std::nullopt;
    return File.IsOpen();
  }
  void Close() {
    (void)File.Close();
    Opened.reset();
  }
  bool IsOpen() const { return File.IsOpen(); }
  const std::string &Path() const { return File.Path(); }
  bool Replaced() const { return File.Replaced(); }
  std::optional<TFileInfo> Info() const { return FileInfo(File.Descriptor()); }
  // Opens `path` unless the file that it names now is open already, and gives the stamp of the file it names (nothing
  // on failure). An open file stays the same file, so what it was when opened tells it from the named one in one stat.
  [[nodiscard]] std::optional<TFileInfo> Follow(std::string_view path, FileMode mode) {
    if (auto held = Held(path)) return held;
    if (!Open(path, mode)) return std::nullopt;
    return Opened ? Opened : FileInfo(path);
  }
  // The stamp of the file that `path` names while that is the open one; nothing otherwise.
  std::optional<TFileInfo> Held(std::string_view path) const {
    if (!Opened || Path() != path) return std::nullopt;
    auto named = FileInfo(path);
    return named && named->SameFile(*Opened) ? named : std::nullopt;
  }

  size_t Count() const { return File.Size() / sizeof(Record); }

  [[nodiscard]] std::optional<Record> Read(size_t index) const {
    Record record{};
    if (!File.ReadAt(index * sizeof(Record), record)) return std::nullopt;
    return record;
  }

  // The records from `first` on, at most `limit` of them, in one read.
  [[nodiscard]] std::optional<std::vector<Record>> ReadAll(size_t first = 0, size_t limit = SIZE_MAX) const {
    const auto info = FileInfo(File.Descriptor());
    if (!info || !info->Regular) return std::nullopt;
    const size_t count = info->Size / sizeof(Record);
    std::vector<Record> records(first < count ? std::min(count - first, limit) : 0);
    const auto bytes = File.ReadSome(first * sizeof(Record), records.data(), records.size() * sizeof(Record));
    if (!bytes) return std::nullopt;
    records.resize(*bytes / sizeof(Record));
    return records;
  }

  [[nodiscard]] bool Write(size_t index, const Record &record) {
    return File.WriteAt(index * sizeof(Record), BytesOf(record));
  }

  // Returns the index of the (first) new record. On failure the file keeps the records it had.
  [[nodiscard]] std::optional<size_t> Append(const Record &record) { return AppendAll({&record, 1}); }
  [[nodiscard]] std::optional<size_t> AppendAll(std::span<const Record> records) {
    const size_t index = Count();
    const std::string_view bytes(reinterpret_cast<const char *>(records.data()), records.size_bytes());
    if (!File.Extend(index * sizeof(Record), bytes)) return std::nullopt;
    return index;
  }

  // Shows every record to `change`, and writes back those that it altered.
  [[nodiscard]] bool ChangeEach(const auto &change) {
    const auto records = ReadAll();
    if (!records) return false;
    for (size_t index = 0; index < records->size(); index++) {
      Record record = (*records)[index];
      change(record);
      if (BytesOf(record) != BytesOf((*records)[index]) && !Write(index, record)) return false;
    }
    return true;
  }

  [[nodiscard]] bool Truncate(size_t count) { return File.Truncate(count * sizeof(Record)); }

 private:
  TFile File;
  std::optional<TFileInfo> Opened;  // the stamp of the file just after it was opened
};

// Nothing when the file is missing or cannot be read.
template <typename Record>
std::optional<std::vector<Record>> LoadRecords(std::string_view path) {
  TRecordFile<Record> file;
  return file.Open(path, FileMode::Read) ? file.ReadAll() : std::nullopt;
}

// For a change that writes the records back: a missing file has none, but one that cannot be read is a failure.
template <typename Record>
std::optional<std::vector<Record>> LoadRecordsOrNone(std::string_view path) {
  return FileExists(path) ? LoadRecords<Record>(path) : std::vector<Record>();
}

// Replaces the file, or leaves it as it was.
template <typename Records>
[[nodiscard]] bool SaveRecords(std::string_view path, const Records &records,
                               Durability durability = Durability::Synced) {
  TScratchFile scratch(path);
  for (const auto &record : records) scratch.Write(BytesOf(record));
  return scratch.Commit(durability);
}
