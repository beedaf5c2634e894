#include "mailstore/indexed_store.h"

#include <algorithm>
#include <utility>

namespace {

// Enough to make the system calls of the writes negligible. What all the bases of a batch gather together is bounded by
// its caller, who flushes them often enough.
constexpr size_t GatherLimit = size_t{1024} * 1024;
// What a buffer may keep between writes in a batch, little enough for hundreds of open bases.
constexpr size_t KeptRoom = size_t{120} * 1024;
// Beyond that, what all the bases together may keep: getting a large buffer anew at every flush would slow a toss
// whose bases each take much mail by a quarter.
constexpr size_t LargeRoomBudget = size_t{32} * 1024 * 1024;
size_t LargeRoomKept = 0;
// A resting base keeps a table as small as this, which gives its count without reading the files again. A larger one
// is read again when it is needed, so that many resting bases take little memory.
constexpr size_t RestingTableLimit = 512;
// Smaller appends are written at once by Flush: side by side, their writes take longer than one after another, as
// they mostly change the files' sizes and little else.
constexpr size_t WorthAThread = size_t{128} * 1024;
// Times that the files are opened for one lock, when another program replaces them as we wait for its lock.
constexpr int MostOpenings = 2;

// Room that a base put to rest leaves for the next one that gathers. A toss lets one base rest for each that it opens,
// so one set of buffers passes from base to base instead of each growing its own again from nothing, a doubling at a
// time.
std::array<std::string, 3> SpareRoom;

// The bases whose appends are begun and not yet ended.
std::vector<const TIndexedStore *> BegunAppends;

}  // namespace

bool TIndexedStore::OpenFiles(const std::vector<std::string> &paths) {
  Close();
  Files = TFileSet(paths);
  IsOpen = true;
  IsOpen = LockFiles().has_value();
  return IsOpen;
}

// Files kept open are checked at the next lock as those of a base in use are.
bool TIndexedStore::Rest(bool keepFiles) {
  (void)WriteGathered();
  LargeRoomKept -= std::exchange(LargeRoom, 0);
  if (!keepFiles) Files.Close();
  for (size_t file = 0; file < Gathered.size(); file++) {
    std::string &bytes = Gathered[file];
    if (bytes.empty() && bytes.capacity() > SpareRoom[file].capacity() && bytes.capacity() <= KeptRoom) {
      std::swap(bytes, SpareRoom[file]);
    }
    bytes.shrink_to_fit();
  }
  if (Table.size() > RestingTableLimit) {
    Table.clear();
    Table.shrink_to_fit();
    TableStamp.reset();
  }
  return true;
}

TIndexedStore::~TIndexedStore() {
  LargeRoomKept -= LargeRoom;
  std::erase(BegunAppends, this);
}

void TIndexedStore::Close() {
  (void)EndBatch();
  Files.Close();
  Table.clear();
  TableStamp.reset();
  IsOpen = false;
  Current = 0;
}

// Whether the open files still bear their names is asked under both locks: a program of the format that replaces them
// holds only the shared lock, and another line of ours that does holds ours.
std::optional<TIndexedStore::TBaseLock> TIndexedStore::LockFiles(TFileLock::Wait wait) {
  if (!IsOpen) return std::nullopt;
  TFileLock own = Files.Lock(wait);
  if (!own) return std::nullopt;
  std::optional<TShareLock> shared;
  std::optional<TFileInfo> index;
  if (Files.IsOpen()) {
    if (!TakeSharedLock(shared, wait)) return std::nullopt;
    index = Files.HeldStamp();
    if (!index) shared.reset();
  }
  // The table stays good while the stamp does, also for files opened again. Files that another program replaced while
  // we waited for its lock are opened once more, as those held open are.
  for (int opening = 0; !index; opening++) {
    if (opening == MostOpenings || !Files.Open() || !TakeSharedLock(shared, wait)) {
      Files.Close();
      return std::nullopt;
    }
    // Prepare leaves the index alone, so the stamp taken once the shared lock is had stays the index's.
    if (!(index = Files.HeldStamp())) {
      shared.reset();
      continue;
    }
    const TPrepared prepared = Prepare();
    if (prepared == TPrepared::Failed) {
      Files.Close();  // to be made ready when they are opened again
      return std::nullopt;
    }
    // MadeNew also in place of a base that another line removed, with what was to be deleted.
    if (prepared == TPrepared::MadeNew) {
      Table.clear();
      GatheredDeletes.clear();
      TableStamp = index;
    }
  }
  return TBaseLock{std::move(own), std::move(shared), *index};
}

bool TIndexedStore::TakeSharedLock(std::optional<TShareLock> &shared, TFileLock::Wait wait) {
  const auto which = SharedLockFile();
  return !which || (shared = TShareLock::Take(Files[*which], Files.Copy(*which), wait));
}

void TIndexedStore::TakeSpareRoom() {
  for (size_t file = 0; file < Gathered.size(); file++) {
    if (Gathered[file].empty() && SpareRoom[file].capacity() > Gathered[file].capacity()) {
      std::swap(Gathered[file], SpareRoom[file]);
    }
  }
}

// Changes

bool TIndexedStore::Add(const TTextLines &lines) {
  if (!IsOpen || WriteFailed) return false;
  if (InBatch && GatheredMessages == 0) TakeSpareRoom();
  Gather(lines);
  GatheredMessages++;
  if (!InBatch) return Flush();

  if (std::ranges::any_of(Gathered, [](const std::string &bytes) { return bytes.size() >= GatherLimit; })) {
    WriteGatheredAdds();
  }
  return !WriteFailed;
}

bool TIndexedStore::Delete(uint32_t number) {
  // Where another line's Pack can give the number to a different message, the deletion cannot wait.
  const bool gather = InBatch && !PackRenumbers();
  const auto lock = gather ? std::nullopt : LockFiles();
  const auto entry = Find(number);
  if (!entry) return false;
  Table.erase(FirstFrom(Table, number));
  GatheredDeletes.push_back(*entry);
  return gather || (InBatch ? WriteGathered() : Flush());
}

bool TIndexedStore::WriteHeader(uint32_t number) {
  const auto lock = LockFiles();
  const auto entry = Find(number);
  return lock && entry && StoreHeader(*entry);
}

bool TIndexedStore::Pack() {
  const auto lock = LockFiles();
  if (!lock || !WriteGathered()) return false;
  return Files.Replace([this](TNewFiles &packed) { return CopyLiveMessages(packed); });
}

void TIndexedStore::BeginBatch() { InBatch = true; }

bool TIndexedStore::Flush() {
  const bool written = WriteGathered();
  WriteFailed = false;
  LastUnwritten = std::exchange(LostMessages, 0);
  KeepRoom();
  return written;
}

// A batch is flushed often, and getting the usual amount of memory anew each time slows it.
void TIndexedStore::KeepRoom() {
  LargeRoomKept -= std::exchange(LargeRoom, 0);
  for (std::string &bytes : Gathered) {
    const size_t room = bytes.capacity();
    if (InBatch && room > KeptRoom && LargeRoomKept + room <= LargeRoomBudget) {
      LargeRoom += room;
      LargeRoomKept += room;
    } else if (!InBatch || room > KeptRoom) {
      bytes.shrink_to_fit();
    }
  }
}

bool TIndexedStore::EndBatch() {
  InBatch = false;
  return Flush();
}

bool TIndexedStore::WriteGathered() {
  WriteGatheredAdds();
  WriteGatheredDeletes();
  return !WriteFailed;
}

// Needs no table, so that adding to a large base costs no more than adding to a small one.
void TIndexedStore::WriteGatheredAdds() {
  if (!Begun) {
    if (Gathered.front().empty()) return;
    BeginAppend();
  }
  if (!Begun->Ran) RunAppend();
  EndAppend();
}

void TIndexedStore::BeginAppend(TFileLock::Wait wait) {
  TAppend &append = Begun.emplace(TAppend{.Lock = LockFiles(wait)});
  append.KeepTable = append.Lock && TableStamp == append.Lock->Index;
  TableStamp.reset();
  if (append.Lock) append.GrownIndex = append.Lock->Index.Size + Gathered.front().size();
  append.Added.reserve(GatheredMessages);
}

// Touches nothing but the files and this object's own state, so that it may run on another thread.
void TIndexedStore::RunAppend() {
  TAppend &append = *Begun;
  append.Ran = true;
  append.Written = append.Lock && AppendGathered({append.Lock->Index, append.KeepTable}, append.Added);
}

void TIndexedStore::EndAppend() {
  const TAppend &append = *Begun;
  if (append.Written) {
    // After the writes, which leave the index with a coarse time; what the touch gives is the stamp that the table
    // keeps. A stamp that was foreseen is borne out when the lock finds the table's stamp again.
    const TFileInfo &found = append.Lock->Index;
    const TGrownTouch touched = TouchGrown(Files[0], found, append.GrownIndex, append.KeepTable && StampForeseen);
    StampForeseen = touched.Foreseen;
    Current = append.Added.back().Number;
    // Another object of this process on the same files may have appended since the lock was taken.
    const bool alone = touched.After && touched.After->Size == append.GrownIndex;
    if (append.KeepTable && alone && (Table.empty() || Table.back().Number < append.Added.front().Number)) {
      Table.insert(Table.end(), append.Added.begin(), append.Added.end());
      TableStamp = touched.After;
    }
  } else {
    if (append.Lock) Files.Touch(append.Lock->Index);
    WriteFailed = true;
    LostMessages += GatheredMessages;
  }
  GatheredMessages = 0;
  for (std::string &bytes : Gathered) bytes.clear();
  std::erase(BegunAppends, this);
  Begun.reset();
}

// Two objects of one process may have the same files open, and their counted locks do not keep them apart. A begun
// append has its lock, and this one is not yet among them.
bool TIndexedStore::SharesFilesWithABegunAppend() const {
  return std::ranges::any_of(BegunAppends, [this](const TIndexedStore *other) {
    return other->Begun->Lock->Index.SameFile(Begun->Lock->Index);
  });
}

// A base that another program has locked is left to its Flush, which waits for it once the begun ones have let go of
// their locks.
std::function<void()> TIndexedStore::BeginFlush() {
  size_t gathered = 0;
  for (const std::string &bytes : Gathered) gathered += bytes.size();
  if (!HasFilesOfItsOwn() || Begun || gathered < WorthAThread) return {};
  BeginAppend(TFileLock::Wait::No);
  if (!Begun->Lock || SharesFilesWithABegunAppend()) {
    Begun.reset();
    return {};
  }
  BegunAppends.push_back(this);
  return [this] { RunAppend(); };
}

void TIndexedStore::WriteGatheredDeletes() {
  if (GatheredDeletes.empty()) return;
  const auto lock = LockFiles();
  bool removed = lock && UpdateTable();
  if (removed) {
    std::ranges::sort(GatheredDeletes, {}, &TEntry::Number);
    Files.Touch();
    // Removing may replace the index, which locking again then follows.
    removed = Remove(GatheredDeletes) && LockFiles();
  }
  TableStamp = removed ? Files.Stamp() : std::nullopt;
  if (!removed) WriteFailed = true;
  GatheredDeletes.clear();
}

// Reading

bool TIndexedStore::ReadHeader(uint32_t number) {
  New();
  const auto entry = Find(number);
  if (!entry || !LoadHeader(*entry)) return false;
  Current = Id = number;
  return true;
}

bool TIndexedStore::Read(uint32_t number, TTextLines &lines, int width) {
  lines.Clear();
  return ReadHeader(number) && LoadText(*FirstFrom(Table, number), lines, width);
}

// The table

const TIndexedStore::TTable &TIndexedStore::Messages() {
  WriteGatheredAdds();
  if (!UpdateTable()) Table.clear();
  return Table;
}

bool TIndexedStore::TableIsCurrent() const { return TableStamp && TableStamp == Files.Stamp(); }

bool TIndexedStore::UpdateTable() {
  if (TableIsCurrent()) return true;
  TableStamp.reset();
  const auto lock = LockFiles();
  TEntries entries;
  if (!lock || !ListMessages(entries)) return false;

  // Other programs leave numbers out of order, and damage repeats them: the first message of a number counts.
  if (!std::ranges::is_sorted(entries, {}, &TEntry::Number)) std::ranges::stable_sort(entries, {}, &TEntry::Number);
  const auto sameNumber = [](const TEntry &a, const TEntry &b) { return a.Number == b.Number; };
  entries.erase(std::unique(entries.begin(), entries.end(), sameNumber), entries.end());

  // Another line may have moved or deleted the messages that we are about to delete.
  TEntries doomed = std::exchange(GatheredDeletes, {});
  std::ranges::sort(doomed, {}, &TEntry::Number);
  Table.clear();
  for (const TEntry &entry : entries) {
    if (std::ranges::binary_search(doomed, entry.Number, {}, &TEntry::Number)) {
      GatheredDeletes.push_back(entry);
    } else if (entry.Number != 0) {
      Table.push_back(entry);
    }
  }
  TableStamp = lock->Index;
  return true;
}
