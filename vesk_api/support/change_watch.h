// Tells whether what was remembered about a shared file still holds.
#pragma once

#include <optional>
#include <string>

#include "vesk_api/support/path.h"

// Use it under the file's lock.
class TChangeWatch {
 public:
  // Whether the file differs from what the last call of either operation saw.
  bool Changed(const std::string &path);
  // To follow a write, with Changed called before it. The kernel's file times are coarse, so a write that keeps the
  // size could pass unseen: this moves the time on for every other watcher.
  void Announce(const std::string &path);

 private:
  std::optional<TFileInfo> Seen;
};
