// Files with checked reads and writes, and the scratch file through which a whole file is replaced.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vesk_api/support/path.h"

static_assert(std::endian::native == std::endian::little, "records are read and written as they lie in memory");

// A record as the bytes that stand for it on disk or on the wire.
template <typename Record>
std::string_view BytesOf(const Record &record) {
  static_assert(std::is_trivially_copyable_v<Record> && !std::is_pointer_v<Record>);
  return {reinterpret_cast<const char *>(&record), sizeof record};
}

// The record that `bytes` begin with; what they are too short for is zero.
template <typename Record>
Record RecordFrom(std::string_view bytes) {
  static_assert(std::is_trivially_copyable_v<Record>);
  struct {
    char Bytes[sizeof(Record)];
  } raw{};
  bytes.copy(raw.Bytes, sizeof raw.Bytes);
  return std::bit_cast<Record>(raw);
}

// Owns a descriptor.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor = -1) : Number(descriptor) {}
  TDescriptor(TDescriptor &&other) noexcept : Number(std::exchange(other.Number, -1)) {}
  TDescriptor &operator=(TDescriptor other) noexcept {
    std::swap(Number, other.Number);
    return *this;
  }
  ~TDescriptor() { Close(); }

  int Get() const { return Number; }
  bool IsOpen() const { return Number != -1; }
  bool Close();

 private:
  int Number;
};

// A file that gets created has mode 0600, and its directory is created with it.
enum class FileMode {
  Read,
  Update,     // read and write a file that exists
  Create,     // the same, creating it when it is missing
  CreateNew,  // fails when the name is taken, even by a link
  Append,     // creates; every Write goes to the end
};

// Unbuffered. A read or write succeeds only when it is whole; on a closed file everything fails.
class TFile {
 public:
  [[nodiscard]] bool Open(std::string_view path, FileMode mode, Links links = Links::Follow);
  [[nodiscard]] bool Close() { return Handle.Close(); }
  bool IsOpen() const { return Handle.IsOpen(); }
  int Descriptor() const { return Handle.Get(); }
  const std::string &Path() const { return Name; }

  uint64_t Size() const;  // 0 on failure
  // Whether the path now names another file than the open one, or none.
  bool Replaced() const;

  // Up to `size` bytes, fewer only at the end of the file; nothing on an error.
  [[nodiscard]] std::optional<size_t> ReadSome(uint64_t offset, void *buffer, size_t size) const;
  [[nodiscard]] bool ReadAt(uint64_t offset, void *buffer, size_t size) const;
  template <typename Record>
  [[nodiscard]] bool ReadAt(uint64_t offset, Record &record) const {
    return ReadAt(offset, &record, BytesOf(record).size());
  }
  // What the file has of that range. Never allocates more than the file holds, so `size` may come from a damaged one.
  [[nodiscard]] std::optional<std::string> ReadBytes(uint64_t offset = 0, uint64_t size = UINT64_MAX) const;
  // The same into `bytes`, whose room is kept for the next read; false when the file cannot be read.
  [[nodiscard]] bool ReadBytes(std::string &bytes, uint64_t offset = 0, uint64_t size = UINT64_MAX) const;

  [[nodiscard]] bool Write(std::string_view bytes);
  [[nodiscard]] bool WriteAt(uint64_t offset, std::string_view bytes);
  // Writes at `end`, the end of the file's good data, and cuts the file back to there on failure.
  [[nodiscard]] bool Extend(uint64_t end, std::string_view bytes);
  [[nodiscard]] bool Truncate(uint64_t size);

 private:
  TDescriptor Handle;
  std::string Name;
};

// Creates a new file beside `target`, under a name of its own that directory listings pass over; `purpose` is part of
// that name.
[[nodiscard]] bool CreateHiddenBeside(TFile &file, std::string_view target, std::string_view purpose);

// After a power cut a Synced replacement has left the old contents or the new ones; a Cached one may have left neither.
// Syncing takes milliseconds, so it is for what people have typed in, and not for what is written for each message.
enum class Durability { Cached, Synced };

// The next contents of `target`, written beside it under a name of its own. The target changes only in Commit, and
// only when every write succeeded; a scratch file that is not committed is deleted.
class TScratchFile {
 public:
  explicit TScratchFile(std::string_view target);
  TScratchFile(const TScratchFile &) = delete;
  TScratchFile &operator=(const TScratchFile &) = delete;
  ~TScratchFile();

  // Buffered. A failure is remembered for Finish and Commit.
  void Write(std::string_view bytes);
  void WriteAt(uint64_t offset, std::string_view bytes);  // over bytes already written
  uint64_t Size() const { return Flushed + Pending.size(); }

  // Forces the contents onto the disk.
  [[nodiscard]] bool Finish();
  [[nodiscard]] bool Commit(Durability durability = Durability::Cached) {
    return (durability == Durability::Cached || Finish()) && CommitAs(Target);
  }
  // Leaves the target alone, for a caller that renames the file to it later.
  [[nodiscard]] bool CommitAs(std::string_view path) { return MoveTo(path, RenameFile); }
  // Fails when the target exists.
  [[nodiscard]] bool CommitAsNew() { return MoveTo(Target, RenameToNew); }

 private:
  void Flush();
  bool MoveTo(std::string_view path, bool rename(std::string_view from, std::string_view to));

  std::string Target;
  TFile File;
  std::string Pending;
  uint64_t Flushed = 0;
  bool Good = false;
  bool Exists = false;
};

// Nothing unless `path` is a regular file that can be read.
std::optional<std::string> ReadFile(std::string_view path, Links links = Links::Follow);
// The same into `bytes`, whose room is kept for the next read; false when the file cannot be read.
[[nodiscard]] bool ReadFile(std::string_view path, std::string &bytes, Links links = Links::Follow);
// There but not to be read (another owner, a directory in its place), which must not pass for a file that is missing.
// Reads the whole file.
bool IsUnreadable(std::string_view path);
// These leave the target as it was on failure.
[[nodiscard]] bool ReplaceFile(std::string_view path, std::string_view bytes,
                               Durability durability = Durability::Cached);
[[nodiscard]] bool AppendToFile(std::string_view path, std::string_view bytes);
[[nodiscard]] bool CopyFile(std::string_view from, std::string_view to);  // keeps the modification time
