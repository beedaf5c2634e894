#include "vesk_api/support/lock.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <vector>

#include "vesk_api/support/crc.h"
#include "vesk_api/support/file.h"

// Closing any descriptor of a file drops all the process's locks in it, so each lock file is open once and shared.
struct TFileLock::TDirectory {
  TFile File;
  TFileInfo Identity;
  std::map<uint32_t, unsigned> Holders;

  static std::shared_ptr<TDirectory> Open(const std::string &path) {
    thread_local std::vector<std::weak_ptr<TDirectory>> inUse;
    std::erase_if(inUse, [](const auto &entry) { return entry.expired(); });
    if (const auto info = inUse.empty() ? std::nullopt : FileInfo(path)) {
      for (const auto &entry : inUse) {
        if (auto directory = entry.lock(); directory->Identity.SameFile(*info)) return directory;
      }
    }

    auto directory = std::make_shared<TDirectory>();
    if (!directory->File.Open(path, FileMode::Create, Links::DontFollow)) return nullptr;
    directory->Identity = FileInfo(directory->File.Descriptor()).value_or(TFileInfo{});
    inUse.push_back(directory);
    return directory;
  }

  bool Set(uint32_t byte, short type, int command) const {
    struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1};
    while (fcntl(File.Descriptor(), command, &range) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
};

TFileLock::TFileLock(std::string_view path, Wait wait) : Byte(StringCrc32(FileNameOf(path))) {
  auto directory = TDirectory::Open(std::string(DirectoryOf(path)).append(HousekeepingPrefix).append("locks"));
  if (!directory) return;
  const int command = wait == Wait::Yes ? F_SETLKW : F_SETLK;
  if (!directory->Holders.contains(Byte) && !directory->Set(Byte, F_WRLCK, command)) return;
  directory->Holders[Byte]++;
  Directory = std::move(directory);
}

TFileLock::~TFileLock() {
  if (!Directory || --Directory->Holders[Byte] > 0) return;
  Directory->Holders.erase(Byte);
  Directory->Set(Byte, F_UNLCK, F_SETLK);
}
