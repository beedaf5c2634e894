/*
 * Wraps the system's file calls in transfers that carry on after short counts and signals, and
 * builds the replacing and copying of files on them. TFile holds one descriptor and the path it
 * was opened by. TScratchFile gathers output in a hidden file beside its target, and MoveTo gives
 * that its final name only if each step before went well. Its Good flag, once false, stays so and
 * turns the later writes into nothing.
 */
#include "vesk_api/support/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <tuple>

#include "vesk_api/support/format.h"

namespace {

constexpr mode_t OwnerOnly = 0600;
constexpr size_t BufferSize = size_t{64} * 1024;

int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::Read: return O_RDONLY;
    case FileMode::Update: return O_RDWR;
    case FileMode::Create: return O_RDWR | O_CREAT;
    case FileMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case FileMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Repeats `transfer(bytes done)` until `size` bytes are done or it gives no more. Nothing on an error.
template <typename Transfer>
std::optional<size_t> Repeat(size_t size, Transfer transfer) {
  size_t done = 0;
  while (done < size) {
    const ssize_t count = transfer(done);
    if (count == 0) break;
    // An interrupted call moved nothing, so the same piece is tried again. A count of 0, for a
    // read the end of the file, leaves the loop with a short result and no error.
    if (count < 0 && errno != EINTR) return std::nullopt;
    if (count > 0) done += count;
  }
  return done;
}

}  // namespace

// The number is given up before close reports, so a failed close is not repeated on a number that
// the system may have handed out again.
bool TDescriptor::Close() { return !IsOpen() || close(std::exchange(Number, -1)) == 0; }

bool TFile::Open(std::string_view path, FileMode mode, Links links) {
  Handle.Close();
  Name = std::string(path);
  // O_NONBLOCK means nothing to a regular file, and keeps a FIFO under the same name from holding us.
  const int flags = OpenFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Follow ? 0 : O_NOFOLLOW);
  int descriptor = open(Name.c_str(), flags, OwnerOnly);
  // Only the creating modes get here: a missing directory is built and the open tried once more.
  if (descriptor == -1 && errno == ENOENT && (flags & O_CREAT) && BuildPath(DirectoryOf(Name))) {
    descriptor = open(Name.c_str(), flags, OwnerOnly);
  }
  Handle = TDescriptor(descriptor);
  return IsOpen();
}

uint64_t TFile::Size() const { return FileInfo(Descriptor()).value_or(TFileInfo{}).Size; }

bool TFile::Replaced() const {
  const auto held = IsOpen() ? FileInfo(Descriptor()) : std::nullopt;
  const auto named = held ? FileInfo(Name) : std::nullopt;
  // A closed file, or a name that no longer leads anywhere, counts as replaced too.
  return !named || !held->SameFile(*named);
}

std::optional<size_t> TFile::ReadSome(uint64_t offset, void *buffer, size_t size) const {
  return Repeat(size, [&](size_t done) {
    return pread(Descriptor(), static_cast<char *>(buffer) + done, size - done, static_cast<off_t>(offset + done));
  });
}

bool TFile::ReadAt(uint64_t offset, void *buffer, size_t size) const { return ReadSome(offset, buffer, size) == size; }

std::optional<std::string> TFile::ReadBytes(uint64_t offset, uint64_t size) const {
  std::string bytes;
  return ReadBytes(bytes, offset, size) ? std::optional(std::move(bytes)) : std::nullopt;
}

bool TFile::ReadBytes(std::string &bytes, uint64_t offset, uint64_t size) const {
  const auto info = FileInfo(Descriptor());
  if (!info || !info->Regular) return false;
  // Of 100 bytes, offset 90 and size 50 give 10, and offset 200 gives 0: the inner min keeps the
  // unsigned subtraction from wrapping. A huge size thus allocates no more than the file holds.
  bytes.resize(std::min(size, info->Size - std::min(offset, info->Size)));
  const auto count = ReadSome(offset, bytes.data(), bytes.size());
  if (!count) return false;
  // The file may have shrunk since its size was taken, so the text is cut to what was read.
  bytes.resize(*count);
  return true;
}

bool TFile::Write(std::string_view bytes) {
  const auto put = [&](size_t done) { return write(Descriptor(), bytes.data() + done, bytes.size() - done); };
  return IsOpen() && Repeat(bytes.size(), put) == bytes.size();
}

bool TFile::WriteAt(uint64_t offset, std::string_view bytes) {
  const auto put = [&](size_t done) {
    return pwrite(Descriptor(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
  };
  return IsOpen() && Repeat(bytes.size(), put) == bytes.size();
}

bool TFile::Extend(uint64_t end, std::string_view bytes) {
  // A failed write may leave a part of the bytes behind, so the file is cut back to `end`, along
  // with anything that stood beyond it.
  if (WriteAt(end, bytes)) return true;
  (void)Truncate(end);
  return false;
}

bool TFile::Truncate(uint64_t size) { return ftruncate(Descriptor(), static_cast<off_t>(size)) == 0; }

bool CreateHiddenBeside(TFile &file, std::string_view target, std::string_view purpose) {
  // Shared by all threads of the process, so that no two try the same name; the process number in
  // the name keeps processes apart.
  static std::atomic<unsigned> serial = 0;
  do {
    const std::string name =
        Format("%s%s%s.%d.%u", DirectoryOf(target), HousekeepingPrefix, purpose, getpid(), serial++);
    // A leftover file of that name leads to the next serial; any other error ends the search.
    if (file.Open(name, FileMode::CreateNew)) return true;
  } while (errno == EEXIST);
  return false;
}

TScratchFile::TScratchFile(std::string_view target) : Target(target) {
  Good = Exists = CreateHiddenBeside(File, Target, "scratch");

  // A sysop who opened the file to a group, or runs a tool as root, must not lose access by the replacement.
  if (struct stat old{}; Good && stat(Target.c_str(), &old) == 0) {
    // An ordinary user may not give a file away, so a refusal here does not spoil the replacement.
    std::ignore = fchown(File.Descriptor(), old.st_uid, old.st_gid);
    fchmod(File.Descriptor(), old.st_mode & ACCESSPERMS);
  }
}

TScratchFile::~TScratchFile() {
  // Whatever was not moved into place is removed here, on early returns as well.
  if (Exists) RemoveFile(File.Path());
}

void TScratchFile::Write(std::string_view bytes) {
  Pending += bytes;
  if (Pending.size() >= BufferSize) Flush();
}

void TScratchFile::WriteAt(uint64_t offset, std::string_view bytes) {
  // Bytes still pending go out first; written later, they could overwrite this change.
  Flush();
  Good = Good && File.WriteAt(offset, bytes);
}

void TScratchFile::Flush() {
  Good = Good && File.WriteAt(Flushed, Pending);
  // The position moves on even after a failed write, which Good alone remembers.
  Flushed += Pending.size();
  Pending.clear();
}

bool TScratchFile::Finish() {
  Flush();
  Good = Good && fsync(File.Descriptor()) == 0;
  return Good;
}

bool TScratchFile::MoveTo(std::string_view path, bool rename(std::string_view from, std::string_view to)) {
  Flush();
  // Closing comes before the rename because it can still report a write error, and the old file
  // must then keep its name.
  Good = Good && File.Close() && rename(File.Path(), path);
  if (Good) Exists = false;
  return Good;
}

std::optional<std::string> ReadFile(std::string_view path, Links links) {
  std::string bytes;
  return ReadFile(path, bytes, links) ? std::optional(std::move(bytes)) : std::nullopt;
}

bool ReadFile(std::string_view path, std::string &bytes, Links links) {
  TFile file;
  return file.Open(path, FileMode::Read, links) && file.ReadBytes(bytes);
}

bool IsUnreadable(std::string_view path) { return FileExists(path) && !ReadFile(path); }

bool ReplaceFile(std::string_view path, std::string_view bytes, Durability durability) {
  TScratchFile scratch(path);
  scratch.Write(bytes);
  return scratch.Commit(durability);
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  TFile file;
  // The size from before the write is the length to which Extend cuts back on failure.
  return file.Open(path, FileMode::Append) && file.Extend(file.Size(), bytes) && file.Close();
}

bool CopyFile(std::string_view from, std::string_view to) {
  TFile source;
  const auto info = source.Open(from, FileMode::Read) ? FileInfo(source.Descriptor()) : std::nullopt;
  if (!info || !info->Regular) return false;

  TScratchFile copy(to);
  // The copy's size is both the progress and the next offset to read: 150000 bytes go as 65536,
  // 65536 and 18928. A source that shrinks meanwhile gives an empty block, and the copy fails
  // instead of looping for ever.
  while (copy.Size() < info->Size) {
    const auto block = source.ReadBytes(copy.Size(), BufferSize);
    if (!block || block->empty()) return false;
    copy.Write(*block);
  }
  if (!copy.Commit()) return false;
  // The time is set last, since the writing would change it again; a failure to set it does not
  // fail the copy.
  SetFileTime(to, info->Modified);
  return true;
}
