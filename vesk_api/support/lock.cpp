#include "vesk_api/support/lock.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <vector>

#include "vesk_api/support/crc.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"

namespace {

// Often enough that a lock held for one change costs a waiter little; the holder does not tell when it lets go.
constexpr int64_t LockRetryInterval = 5;

// A toss locks the bases of many areas in turn, which mostly lie in a few directories. Keeping the lock files of the
// last ones open spares an open and a close for every lock; a lock file that is open holds no lock by itself.
constexpr size_t KeptLockFiles = 4;

bool SetByteLock(int descriptor, uint64_t byte, short type, int command) {
  struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = static_cast<off_t>(byte), .l_len = 1};
  while (fcntl(descriptor, command, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

pid_t HolderOf(int descriptor, uint64_t byte) {
  struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = static_cast<off_t>(byte), .l_len = 1};
  return fcntl(descriptor, F_GETLK, &range) == 0 && range.l_type != F_UNLCK ? range.l_pid : 0;
}

thread_local TLockWaitReport *innermostReport = nullptr;

}  // namespace

bool WaitForByteLock(int descriptor, uint64_t byte, int64_t patience, std::string_view what) {
  return WaitForByteLock(descriptor, byte, patience, [what] { return std::string(what); });
}

bool WaitForByteLock(int descriptor, uint64_t byte, int64_t patience, const std::function<std::string()> &describe) {
  const TDeadline deadline = TimerSet(patience);
  for (;;) {
    if (TryByteLock(descriptor, byte)) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (TimeUp(deadline)) break;
    Pause(LockRetryInterval);
  }
  TLockWaitReport::Tell(Format("Gave up waiting for %s after %d seconds; process %d holds it", describe(),
                               patience / HundredthsPerSecond, HolderOf(descriptor, byte)));
  return false;
}

bool TryByteLock(int descriptor, uint64_t byte) { return SetByteLock(descriptor, byte, F_WRLCK, F_SETLK); }

void ReleaseByteLock(int descriptor, uint64_t byte) { SetByteLock(descriptor, byte, F_UNLCK, F_SETLK); }

TLockWaitReport::TLockWaitReport(std::function<void(std::string_view)> report)
    : Report(std::move(report)), Outer(std::exchange(innermostReport, this)) {}

TLockWaitReport::~TLockWaitReport() { innermostReport = Outer; }

void TLockWaitReport::Tell(std::string_view sentence) {
  if (innermostReport) innermostReport->Report(sentence);
}

// Closing any descriptor of a file drops all the process's locks in it, so each lock file is open once and shared.
struct TFileLock::TDirectory {
  TFile File;
  TFileInfo Identity;
  std::map<uint32_t, unsigned> Holders;

  static std::shared_ptr<TDirectory> Open(const std::string &path) {
    thread_local std::vector<std::shared_ptr<TDirectory>> kept;  // the newest last
    auto directory = Find(path);
    if (!directory) {
      directory = std::make_shared<TDirectory>();
      if (!directory->File.Open(path, FileMode::Create, Links::DontFollow)) return nullptr;
      directory->Identity = FileInfo(directory->File.Descriptor()).value_or(TFileInfo{});
      InUse().push_back(directory);
    }
    std::erase(kept, directory);
    if (kept.size() >= KeptLockFiles) kept.erase(kept.begin());
    kept.push_back(directory);
    return directory;
  }

  static std::vector<std::weak_ptr<TDirectory>> &InUse() {
    thread_local std::vector<std::weak_ptr<TDirectory>> inUse;
    return inUse;
  }

  // The one that is open for the file at the path now, if any.
  static std::shared_ptr<TDirectory> Find(const std::string &path) {
    auto &inUse = InUse();
    std::erase_if(inUse, [](const auto &entry) { return entry.expired(); });
    const auto info = inUse.empty() ? std::nullopt : FileInfo(path);
    if (!info) return nullptr;
    for (const auto &entry : inUse) {
      if (auto directory = entry.lock(); directory->Identity.SameFile(*info)) return directory;
    }
    return nullptr;
  }

  bool Take(uint32_t byte, Wait wait, std::string_view name) const {
    switch (wait) {
      case Wait::Yes: return SetByteLock(File.Descriptor(), byte, F_WRLCK, F_SETLKW);
      case Wait::No: return TryByteLock(File.Descriptor(), byte);
      case Wait::Limited:
        return WaitForByteLock(File.Descriptor(), byte, LockPatience,
                               [&] { return Format("the lock of %s (byte %u of %s)", name, byte, File.Path()); });
    }
    return false;
  }
};

TFileLock::TFileLock(std::string_view path, Wait wait) : Byte(StringCrc32(FileNameOf(path))) {
  auto directory = TDirectory::Open(std::string(DirectoryOf(path)).append(LockFileName));
  if (!directory) return;
  if (!directory->Holders.contains(Byte) && !directory->Take(Byte, wait, path)) return;
  directory->Holders[Byte]++;
  Directory = std::move(directory);
}

TFileLock::~TFileLock() {
  if (!Directory || --Directory->Holders[Byte] > 0) return;
  Directory->Holders.erase(Byte);
  ReleaseByteLock(Directory->File.Descriptor(), Byte);
}
