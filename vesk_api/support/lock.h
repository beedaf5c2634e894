// The advisory lock that keeps two lines from changing one file at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/path.h"

// How long a lock of a message base is waited for. A change holds one for less than a second, but packing a large base
// holds it for as long as the copy takes; a holder that is stuck must not stop a toss for good.
inline constexpr int64_t LockPatience = Seconds(30);

// The hidden file in each directory whose bytes are the locks of the names in it. A process keeps those of the
// directories that it used last open.
inline constexpr std::string_view LockFileName = ".vesk-locks";
static_assert(LockFileName.starts_with(HousekeepingPrefix), "directory listings must pass over it");

// Locks a name, not a file: the name need not exist, and the lock outlasts a replacement of the file. It is one byte
// of a hidden file in the name's directory (which is created when missing), and ends with its process at the latest.
// A process may take a lock that it holds again. Never wait for a caller or a peer while holding one that others wait
// for.
//
//   const TFileLock lock(path);
//   if (!lock) return false;
class [[nodiscard]] TFileLock {
 public:
  // Limited waits for LockPatience, on the clock that tests replace, and then reports to the TLockWaitReport.
  enum class Wait { Yes, No, Limited };

  explicit TFileLock(std::string_view path, Wait wait = Wait::Yes);
  TFileLock(TFileLock &&) noexcept = default;
  TFileLock &operator=(TFileLock &&) = delete;
  ~TFileLock();

  // False when the directory cannot be written, when waiting would deadlock, when a limited wait ran out, or with
  // Wait::No when another has it.
  explicit operator bool() const { return Directory != nullptr; }

 private:
  struct TDirectory;

  std::shared_ptr<TDirectory> Directory;
  uint32_t Byte = 0;
};

// Takes a write lock (fcntl) on one byte of an open file, trying until `patience` has passed. When that runs out it
// reports which lock (`what`), which file and which process holds it, and gives false. Locks that a process holds do
// not stand in its own way; closing any descriptor of the file drops them all.
[[nodiscard]] bool WaitForByteLock(int descriptor, uint64_t byte, int64_t patience, std::string_view what);
// The same, with the lock described only when the wait runs out.
[[nodiscard]] bool WaitForByteLock(int descriptor, uint64_t byte, int64_t patience,
                                   const std::function<std::string()> &describe);
// Takes it only when no other process holds it, at once and without a report.
[[nodiscard]] bool TryByteLock(int descriptor, uint64_t byte);
void ReleaseByteLock(int descriptor, uint64_t byte);

// While one lives, the limited waits that ran out are told to it (the newest one of the process), as one sentence
// each that names the lock and its file. Programs put them into their log.
class TLockWaitReport {
 public:
  explicit TLockWaitReport(std::function<void(std::string_view)> report);
  TLockWaitReport(const TLockWaitReport &) = delete;
  TLockWaitReport &operator=(const TLockWaitReport &) = delete;
  ~TLockWaitReport();

  static void Tell(std::string_view sentence);

 private:
  std::function<void(std::string_view)> Report;
  TLockWaitReport *Outer;
};
