// What JAM, Squish, Hudson and Adept have in common: a set of files that grow at their ends, and a table in memory that
// says where each message lies. This class does the locking and the gathering; a format supplies the bytes.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "mailstore/file_set.h"
#include "mailstore/listed_store.h"
#include "mailstore/share_lock.h"

class TIndexedStore : public TListedStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  ~TIndexedStore() override;
  void Close() override;
  bool Rest(bool keepFiles = false) override;
  bool Readable() override { return UpdateTable(); }
  [[nodiscard]] bool Add(const TTextLines &lines) override;
  [[nodiscard]] bool ReadHeader(uint32_t number) override;
  [[nodiscard]] bool Read(uint32_t number, TTextLines &lines, int width) override;
  [[nodiscard]] bool WriteHeader(uint32_t number) override;
  [[nodiscard]] bool Delete(uint32_t number) override;
  bool Pack() override;

  void BeginBatch() override;
  [[nodiscard]] bool Flush() override;
  [[nodiscard]] std::function<void()> BeginFlush() override;
  [[nodiscard]] bool EndBatch() override;
  uint32_t Unwritten() const override { return LastUnwritten; }

 protected:
  using TEntries = std::vector<TEntry>;

  using TListedStore::TListedStore;

  // The index comes first. A format's destructor calls Close, which may still have to write.
  [[nodiscard]] bool OpenFiles(const std::vector<std::string> &paths);
  struct TBaseLock {
    TFileLock Own;
    std::optional<TShareLock> Shared;
    TFileInfo Index;  // the index file's stamp when the lock was taken
  };
  // Nothing when the base is closed or out of reach, or when a lock could not be had in time. While the lock is held,
  // Files are the current ones and no other program changes them.
  std::optional<TBaseLock> LockFiles(TFileLock::Wait wait = TFileLock::Wait::Limited);
  // False when this write failed, or an earlier one that Flush has yet to report.
  [[nodiscard]] bool WriteGathered();

  // These are called without the lock.

  virtual bool PackRenumbers() const { return false; }
  // Whether no two bases of the format share a file, so that the writes of one may run beside those of another.
  virtual bool HasFilesOfItsOwn() const { return false; }
  // Which of Files the other programs of the format lock the first byte of while they change the base; none for none.
  virtual std::optional<size_t> SharedLockFile() const { return std::nullopt; }
  // Appends the header fields and the lines to Gathered, with offsets that count from the start of each buffer.
  virtual void Gather(const TTextLines &lines) = 0;
  [[nodiscard]] virtual bool LoadHeader(TEntry entry) = 0;
  // Follows a LoadHeader that succeeded.
  [[nodiscard]] virtual bool LoadText(TEntry entry, TTextLines &lines, int width) = 0;

  // These are called under the lock.

  enum class TPrepared { Failed, Ready, MadeNew };  // MadeNew: the base was made just now, and has no message
  // Makes a new base of files just opened that are empty; fails when they hold something else. Leaves the index alone.
  [[nodiscard]] virtual TPrepared Prepare() { return TPrepared::Ready; }
  // The messages that are not deleted, in stored order. Damaged ones are passed over; false when reading fails.
  [[nodiscard]] virtual bool ListMessages(TEntries &entries) = 0;
  // What the lock found: the index file, and whether the table still holds, and with it what the format learnt when it
  // last listed the messages or added to them.
  struct TFound {
    TFileInfo Index;
    bool Listed;
  };
  // Numbers and places the gathered messages, writes them and lists them. Failure leaves the files as they were.
  [[nodiscard]] virtual bool AppendGathered(const TFound &found, TEntries &added) = 0;
  [[nodiscard]] virtual bool StoreHeader(TEntry entry) = 0;
  // The entries are sorted by number.
  [[nodiscard]] virtual bool Remove(const TEntries &entries) = 0;
  [[nodiscard]] virtual bool CopyLiveMessages(TNewFiles &packed) = 0;

  // Changes a record that lies wholly in one of the Gathered buffers; one that does not is left alone.
  template <typename Record, typename Edit>
  void EditGathered(size_t file, size_t offset, Edit edit) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::string &bytes = Gathered[file];
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Record)) return;
    Record record;
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    edit(record);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
  }

  TFileSet Files;
  std::array<std::string, 3> Gathered;  // the bytes that each file is about to gain

 private:
  const TTable &Messages() override;
  [[nodiscard]] bool TakeSharedLock(std::optional<TShareLock> &shared, TFileLock::Wait wait);
  bool TableIsCurrent() const;
  bool UpdateTable();
  // Trades empty buffers for larger ones that a resting base left.
  void TakeSpareRoom();
  // After a flush: how much of their room the buffers keep.
  void KeepRoom();
  void WriteGatheredAdds();
  void WriteGatheredDeletes();

  // An append of what was gathered: begun under the lock, then run (by AppendGathered, maybe on another thread), then
  // ended, which records the outcome and lets go of the lock.
  struct TAppend {
    std::optional<TBaseLock> Lock;  // none when the lock could not be had, and the append fails
    bool KeepTable = false;
    uint64_t GrownIndex = 0;  // the size that the index is to have
    TEntries Added;
    bool Ran = false;
    bool Written = false;
  };
  void BeginAppend(TFileLock::Wait wait = TFileLock::Wait::Limited);
  void RunAppend();
  void EndAppend();
  // Whether another base has begun an append to the same files.
  bool SharesFilesWithABegunAppend() const;

  TTable Table;                         // sorted by number, without the gathered deletes; loaded when first needed
  std::optional<TFileInfo> TableStamp;  // of the files as the table shows them
  TEntries GatheredDeletes;
  std::optional<TAppend> Begun;
  bool IsOpen = false;
  bool InBatch = false;
  bool WriteFailed = false;  // since the last Flush
  // Whether the last append's touch gave the stamp foreseen: the index grew by just what was gathered for it, and the
  // file system kept the time that was set. While the lock finds that stamp again, the next one needs no stat.
  bool StampForeseen = false;
  uint32_t GatheredMessages = 0;
  uint32_t LostMessages = 0;  // since the last Flush
  uint32_t LastUnwritten = 0;
  size_t LargeRoom = 0;  // of the room that the buffers keep beyond the usual, what counts against all bases' budget
};
