/*
 * Sets a lock on one byte of the file and lets it go when the last TShareLock that shares its
 * THeld is gone. Take first compares the file with the locks this thread still holds; on a match
 * it sets the lock again through the earlier descriptor and shares that THeld, otherwise it starts
 * a new one.
 */
#include "mailstore/share_lock.h"

#include <vector>

#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"

namespace {

constexpr uint64_t LockedByte = 0;

}  // namespace

struct TShareLock::THeld {
  std::shared_ptr<const TDescriptor> Copy;
  std::optional<TFileInfo> Identity;  // found when a second lock needs telling the files apart

  // Runs before Copy is destroyed, so the descriptor is still there to unlock through.
  ~THeld() { ReleaseByteLock(Copy->Get(), LockedByte); }

  bool Holds(const TFileInfo &file) {
    if (!Identity) Identity = FileInfo(Copy->Get());
    return Identity && Identity->SameFile(file);
  }
};

std::optional<TShareLock> TShareLock::Take(const TFile &file, std::shared_ptr<const TDescriptor> copy,
                                           TFileLock::Wait wait) {
  if (!copy) return std::nullopt;
  // Weak entries, so that the list itself keeps no lock alive.
  thread_local std::vector<std::weak_ptr<THeld>> held;
  std::erase_if(held, [](const auto &entry) { return entry.expired(); });

  const auto what = [&file] { return Format("the shared lock of %s (its first byte)", file.Path()); };
  const auto lock = [&](const TDescriptor &descriptor) {
    return wait == TFileLock::Wait::No ? TryByteLock(descriptor.Get(), LockedByte)
                                       : WaitForByteLock(descriptor.Get(), LockedByte, LockPatience, what);
  };
  if (!held.empty()) {
    const auto info = FileInfo(file.Descriptor());
    if (!info) return std::nullopt;
    for (const auto &entry : held) {
      if (auto same = entry.lock(); same->Holds(*info)) {
        if (!lock(*same->Copy)) return std::nullopt;
        return TShareLock(std::move(same));
      }
    }
  }

  auto taken = std::make_shared<THeld>();
  taken->Copy = std::move(copy);
  if (!lock(*taken->Copy)) return std::nullopt;
  held.push_back(taken);
  return TShareLock(std::move(taken));
}
