// The lock that lets one program at a time process a system's mail.
#pragma once

#include "vesk_api/config.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"

// Keeps tossing, scanning, packing and the maintenance of the bases apart; it waits, and a process may take it again.
// Never hold it while a command runs that replaces one of the steps: that may be another station, which would wait for
// ever.
inline TFileLock LockMailProcessing(const TConfig &config) {
  return TFileLock(JoinPath(config.SystemPath, "mail processing"));
}
