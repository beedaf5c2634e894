// Changing a short file as a whole, under its lock: loading all of it, changing that, and replacing the file.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

// A file of one Header and then records. Bytes too few for the header read as zeros; a torn last record does not
// count.
template <typename Header, typename Record>
struct THeadedRecords {
  Header Head{};
  std::vector<Record> Records;
};

// How the contents of a whole file are loaded for a change (a missing file has none, one that cannot be read is a
// failure) and replaced.
template <typename Contents>
struct TWholeFile;

template <typename Record>
struct TWholeFile<std::vector<Record>> {
  static std::optional<std::vector<Record>> Load(std::string_view path) { return LoadRecordsOrNone<Record>(path); }
  static bool Save(std::string_view path, const std::vector<Record> &records) { return SaveRecords(path, records); }
};

template <typename Header, typename Record>
struct TWholeFile<THeadedRecords<Header, Record>> {
  using TContents = THeadedRecords<Header, Record>;

  static TContents From(std::string_view bytes) {
    TContents contents{RecordFrom<Header>(bytes), {}};
    for (size_t offset = sizeof(Header); offset + sizeof(Record) <= bytes.size(); offset += sizeof(Record)) {
      contents.Records.push_back(RecordFrom<Record>(bytes.substr(offset)));
    }
    return contents;
  }
  static std::optional<TContents> Load(std::string_view path) {
    const auto bytes = FileExists(path) ? ReadFile(path) : std::string();
    return bytes ? std::optional(From(*bytes)) : std::nullopt;
  }
  static bool Save(std::string_view path, const TContents &contents) {
    TScratchFile scratch(path);
    scratch.Write(BytesOf(contents.Head));
    for (const Record &record : contents.Records) scratch.Write(BytesOf(record));
    return scratch.Commit(Durability::Synced);
  }
};

// Changes the file under its lock: `change` gets its contents and says whether they go back. The file is replaced,
// and then `afterwards` gets them while the lock is still held. False when the file cannot be locked, read or
// replaced, or when `change` or `afterwards` gives false; the file stays as it was unless only `afterwards` did.
template <typename Contents, typename Change, typename Afterwards>
[[nodiscard]] bool EditFile(std::string_view path, Change change, Afterwards afterwards) {
  const TFileLock lock(path);
  auto contents = lock ? TWholeFile<Contents>::Load(path) : std::nullopt;
  return contents && change(*contents) && TWholeFile<Contents>::Save(path, *contents) &&
         afterwards(std::as_const(*contents));
}

template <typename Contents, typename Change>
[[nodiscard]] bool EditFile(std::string_view path, Change change) {
  return EditFile<Contents>(path, change, [](const Contents &) { return true; });
}

// The same for a plain sequence of records, of which a missing file has none.
template <typename Record, typename Change, typename Afterwards>
[[nodiscard]] bool EditRecords(std::string_view path, Change change, Afterwards afterwards) {
  return EditFile<std::vector<Record>>(path, change, afterwards);
}

template <typename Record, typename Change>
[[nodiscard]] bool EditRecords(std::string_view path, Change change) {
  return EditFile<std::vector<Record>>(path, change);
}
