/*
 * Takes in one file per object: `Open` decides whether it is wanted and where it resumes, `Append`
 * gathers its bytes, and `Finish` forces them to disk and moves the file to its final name.
 * `Unfinished` is set from the opening of the partial file until that move, and while it is set
 * the destructor either keeps the partial file or removes it. `Length` counts held bytes as well
 * as written ones, so each step that writes or fails must keep it in line with `Held`.
 */
#include "bbs/transfer/incoming_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>

#include "bbs/transfer/outgoing_file.h"
#include "vesk_api/support/text.h"

static_assert(UnfinishedDirectory.starts_with(HousekeepingPrefix), "directory listings must pass over it");

namespace {

// Bytes held back before they are written: a protocol appends a block of 1 KB at a time, and a call of the kernel for
// each would cost more than the block.
constexpr size_t WriteSize = 32 * 1024;

// The databases hold paths of 127 characters and names of 31.
size_t LongestName(std::string_view directory) { return 127 - std::min<size_t>(directory.size(), 127 - 31); }

bool IsTaken(std::string_view path) { return FileInfo(path, Links::DontFollow).has_value(); }

}  // namespace

std::string FreeVariant(std::string_view path) {
  std::string variant(path);
  if (!IsTaken(variant)) return variant;
  // The search starts after a digit that is already there: x.pk3 goes on with x.pk4, and x.pk9
  // goes straight to x-1.pk9. The path must not be empty.
  for (char digit = IsDigit(path.back()) ? char(path.back() + 1) : '0'; digit <= '9'; ++digit) {
    variant.back() = digit;
    if (!IsTaken(variant)) return variant;
  }
  for (int number = 1;; ++number) {
    variant = Format("%s-%d%s", WithoutExtension(path), number, ExtensionOf(path));
    if (!IsTaken(variant)) return variant;
  }
}

TAnnouncement::TAnnouncement(std::string_view text) {
  const std::string_view path = text.substr(0, text.find('\0'));
  Name = path.substr(path.find_last_of("/\\:") + 1);
  // Without a NUL the name fills the whole text, and the limit makes the details empty instead of
  // starting past the end.
  std::string_view details = text.substr(std::min(path.size() + 1, text.size()));
  details = details.substr(0, details.find('\0'));
  const std::string_view size = TakeWord(details);
  SizeGiven = !size.empty() && IsDigit(size.front());
  Size = LeadingNumber(size);  // a negative one becomes too large
  // The time is written in octal: "17" means 15. A negative one becomes 0, which stands for no
  // time given.
  Time = std::max<int64_t>(LeadingNumber(TakeWord(details), 8), 0);
}

TIncomingFile::~TIncomingFile() {
  if (!Unfinished) return;
  // Without a time the file could not be recognised later, and one that ran over does not match
  // its announcement, so neither is kept.
  if (Length == 0 || Time == 0 || RunOver) {
    RemoveFile(File.Path());
  } else {
    std::ignore = WriteHeld();  // what was checked is worth resuming from; a failure leaves the file shorter
    SetFileTime(File.Path(), Time);
  }
}

Arrival TIncomingFile::Open(std::string_view directory, const TAnnouncement &announced) {
  Destination = Wanted = JoinPath(AdjustPath(directory), ToLower(SafeFileName(announced.Name, LongestName(directory))));
  Time = announced.Time;
  Limit = announced.SizeGiven ? announced.Size : LargestTransfer;
  if (Accept && (announced.Name.empty() || announced.Name.starts_with('.'))) {
    Log.Write("!Refused %s", Wanted);
    return Arrival::Refused;
  }
  if (!Accepts(Wanted)) return Arrival::Refused;
  if (announced.Size > LargestTransfer) {
    Log.Write("!%s is too large to receive", Wanted);
    return Arrival::Failed;
  }
  const auto present = FileInfo(Wanted);
  // Name, size and time must all agree. A file that differs in one of them is received under
  // another name.
  if (present && present->Regular && present->Size == announced.Size && present->Modified == Time) {
    Log.Write("+Already have %s", Wanted);
    return Arrival::AlreadyThere;
  }
  if (!AvoidTakenName()) return Arrival::Refused;
  if (!OpenUnfinished(announced.Size)) return Arrival::Failed;
  if (Length != 0) Log.Write("+Synchronizing to offset %lu", Length);
  return Arrival::Stored;
}

bool TIncomingFile::Accepts(std::string_view path) const {
  if (!Accept || Accept(FileNameOf(path))) return true;
  Log.Write("!Refused %s", path);
  return false;
}

bool TIncomingFile::AvoidTakenName() {
  if (!IsTaken(Destination)) return true;
  Destination = FreeVariant(Wanted);
  if (!Accepts(Destination)) return false;
  Log.Write("+Renaming dupe file %s", Destination);
  return true;
}

bool TIncomingFile::OpenUnfinished(uint64_t size) {
  const std::string unfinished = Format("%s%s", DirectoryOf(Wanted), UnfinishedDirectory);
  Prune(unfinished);
  std::string path = Format("%s/%s.%x.%x", unfinished, FileNameOf(Wanted), size, Time);
  // Another line is receiving the same file, so this one writes to a file of its own, told apart
  // by the process number.
  if (!Claim.emplace(path, TFileLock::Wait::No)) path += Format(".%d", getpid());
  if (!File.Open(path, FileMode::Create, Links::DontFollow)) return Fail("create");
  Unfinished = true;
  const uint64_t kept = File.Size();
  // A size that was not given is 0 here, so such a file starts from the beginning.
  if (Time != 0 && kept <= size) Length = kept;
  // The two are equal when the file is resumed or was empty. Otherwise the old content is unusable
  // and is cut off before new bytes arrive.
  return Length == kept || File.Truncate(0) || Fail("create");
}

bool TIncomingFile::Append(std::string_view bytes) {
  // Compares with the room left, so that the sum cannot overflow: at 900 of 1000 bytes a block of
  // 100 fits and one of 101 does not.
  if (bytes.size() > std::min<uint64_t>(Limit, LargestTransfer) - Length) {
    Log.Write("!%s runs past its announced size", Destination);
    RunOver = true;
    return false;
  }
  Held += bytes;
  Length += bytes.size();
  return Held.size() < WriteSize || WriteHeld() || Fail("write");
}

bool TIncomingFile::WriteHeld() {
  // The held bytes belong at the end of the file: with a `Length` of 33792 and 32768 held, they go
  // to offset 1024.
  const uint32_t written = Length - Held.size();
  const bool good = Held.empty() || File.Extend(written, Held);
  Held.clear();
  if (!good) Length = written;
  return good;
}

bool TIncomingFile::Finish() {
  // The sender is about to delete its copy.
  if (!WriteHeld() || fdatasync(File.Descriptor()) != 0 || !File.Close()) {
    Length = 0;  // what the file holds is anyone's guess, so it is not resumed
    return Fail("write");
  }
  if (Time != 0) SetFileTime(File.Path(), Time);
  // Another line may have taken the name meanwhile.
  while (!RenameToNew(File.Path(), Destination)) {
    // If the name is still free, the move failed for some other reason and a new name would not
    // help. The filter is asked about the new name too.
    if (!IsTaken(Destination) || !AvoidTakenName()) return Fail("create");
  }
  // From here on the destructor leaves the file alone.
  Unfinished = false;
  return true;
}

bool TIncomingFile::Fail(std::string_view action) const {
  Log.Write("!Can't %s %s", action, Destination);
  return false;
}

void TIncomingFile::Prune(const std::string &unfinished) {
  struct TKept {
    std::string Path;
    std::pair<time_t, long> Changed;
  };
  std::vector<TKept> kept;
  for (const std::string &name : ListDirectory(unfinished)) {
    const std::string path = JoinPath(unfinished, name);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      kept.push_back({path, {info.st_ctim.tv_sec, info.st_ctim.tv_nsec}});
  }
  std::ranges::sort(kept, std::ranges::greater{}, &TKept::Changed);
  // Measured by the system's clock, which is the one that stamps the files.
  const time_t oldest = time(nullptr) - UnfinishedKeptSeconds;
  for (size_t i = 0; i < kept.size(); i++) {
    // The list runs from newest to oldest, so the index is the rank: a file stays only if it is
    // among the first 20 and also recent enough.
    if (i < UnfinishedKept && kept[i].Changed.first >= oldest) continue;
    // The lock is tried without waiting, and a file whose lock is held elsewhere is passed over.
    if (const TFileLock claim(kept[i].Path, TFileLock::Wait::No); claim) RemoveFile(kept[i].Path);
  }
}
