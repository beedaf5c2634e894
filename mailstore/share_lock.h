// The lock by which the programs that share a message base keep their changes apart.
#pragma once

#include <memory>
#include <optional>

#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"

// A write lock (fcntl) on the first byte of one file of the base, held for one change: JAM programs lock the .jhr file,
// Squish programs the .sqd file. It is taken besides our own TFileLock, which other programs do not know.
//
// A process may take it again while it holds it. Closing any descriptor of the file drops it in the kernel, so taking
// it again after the files were opened anew also sets it again.
class [[nodiscard]] TShareLock {
 public:
  // Set through `copy`, a descriptor of the file's own (TFileSet::Copy), so that it can be let go whatever became of
  // the file's. Waits for LockPatience at most, or with Wait::No not at all; nothing when that runs out (a limited
  // wait with a report) or there is no `copy`.
  static std::optional<TShareLock> Take(const TFile &file, std::shared_ptr<const TDescriptor> copy,
                                        TFileLock::Wait wait = TFileLock::Wait::Limited);

 private:
  struct THeld;

  explicit TShareLock(std::shared_ptr<THeld> held) : Held(std::move(held)) {}

  std::shared_ptr<THeld> Held;
};
