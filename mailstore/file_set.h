// The files that together make one message base: opened, locked, watched and replaced as a whole.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vesk_api/support/change_watch.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/replace_together.h"

// The first file is the index. It stands for all of them: its name is what is locked, and its stamp is what other
// lines watch. Open, Touch and Replace need the lock.
class TFileSet {
 public:
  TFileSet() = default;
  explicit TFileSet(const std::vector<std::string> &paths);

  TFileLock Lock(TFileLock::Wait wait = TFileLock::Wait::Limited) const { return TFileLock(Paths.front(), wait); }

  // Creates the files that are missing, after completing a replacement that a killed process left half done.
  [[nodiscard]] bool Open();
  void Close();
  bool IsOpen() const { return Files.front().IsOpen(); }
  // The stamp of the open index while its path still names it, in one stat of the name: an open file stays the file it
  // was when opened. Nothing when the files must be opened (again) before they are used: they are closed, or another
  // program replaced or removed them.
  std::optional<TFileInfo> HeldStamp() const;
  TFile &operator[](size_t which) { return Files[which]; }
  // A descriptor of one file of its own, made when first asked for and kept while the files stay open. A lock set
  // through it can be let go through it after the files were closed, when their descriptors' numbers may be another's.
  std::shared_ptr<const TDescriptor> Copy(size_t which);

  // While the stamp stays the same, no message has come or gone, and the files have not been replaced. Closed files
  // have the stamp of those that the paths name.
  std::optional<TFileInfo> Stamp() const {
    return Files.front().IsOpen() ? FileInfo(Files.front().Descriptor()) : FileInfo(Paths.front());
  }
  // Changes the stamp, however soon after the last change, and gives the new one. `before`, the stamp since the last
  // change, spares a stat.
  std::optional<TFileInfo> Touch(const std::optional<TFileInfo> &before = std::nullopt) {
    return TouchAndStamp(Files.front(), before);
  }

  // Replaces all the files by what `write` makes, or none of them. They need opening afterwards.
  [[nodiscard]] bool Replace(const std::function<bool(TNewFiles &)> &write) { return ReplaceTogether(Paths, write); }

 private:
  std::vector<std::string> Paths;
  std::vector<TFile> Files;
  std::vector<std::shared_ptr<const TDescriptor>> Copies;  // by file, made on demand
  std::optional<TFileInfo> Opened;
};

// Writes to several files that are taken back, last first, unless Keep is called.
class TUndoableWrites {
 public:
  TUndoableWrites() = default;
  TUndoableWrites(const TUndoableWrites &) = delete;
  TUndoableWrites &operator=(const TUndoableWrites &) = delete;
  ~TUndoableWrites();

  // Fails when the file would outgrow the 32-bit offsets of the formats.
  [[nodiscard]] bool Append(TFile &file, uint64_t end, std::string_view bytes);
  template <typename Record>
  [[nodiscard]] bool Change(TFile &file, uint64_t offset, const Record &from, const Record &to) {
    Steps.push_back({&file, offset, std::string(BytesOf(from))});
    return file.WriteAt(offset, BytesOf(to));
  }
  template <typename Word>
  [[nodiscard]] bool SetBits(TFile &file, uint64_t offset, Word bits) {
    Word stored = 0;
    return file.ReadAt(offset, stored) && Change<Word>(file, offset, stored, stored | bits);
  }
  void Keep() { Steps.clear(); }

 private:
  struct TStep {
    TFile *File;
    uint64_t Offset;
    std::string OldBytes;  // none for an append
  };

  std::vector<TStep> Steps;
};

// Reads a file in blocks, for a walk over many small records that mostly lie in order.
class TBlockReader {
 public:
  static constexpr size_t WalkingBlock = size_t{16} * 1024;

  explicit TBlockReader(const TFile &file, size_t blockSize = WalkingBlock) : File(file), BlockSize(blockSize) {}

  // What the file has of that range; valid until the next call.
  std::string_view Bytes(uint64_t offset, uint64_t size);
  template <typename Record>
  std::optional<Record> Read(uint64_t offset) {
    const std::string_view bytes = Bytes(offset, sizeof(Record));
    return bytes.size() == sizeof(Record) ? std::optional(RecordFrom<Record>(bytes)) : std::nullopt;
  }
  // False once a read has failed. The end of the file is no failure.
  bool Good() const { return !Failed; }

 private:
  void Fill(uint64_t size);

  const TFile &File;
  size_t BlockSize;
  uint64_t Start = 0;
  std::string Block;
  bool Failed = false;
};
