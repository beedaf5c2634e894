// Tells whether what was remembered about a shared file still holds.
#pragma once

#include <optional>
#include <string>

#include "vesk_api/support/file.h"

// To follow a change of the file or directory. The system's own time stamps advance in ticks, so two changes within one
// tick would look like one: this sets a time that is exact, and later than that of `before` (by default, the present
// one). Only the owner can do so; for anyone else the time becomes the system's own, and the result is false.
[[nodiscard]] bool TouchExactly(const TFile &file, const std::optional<TFileInfo> &before = std::nullopt);
// The same, giving the file's stamp afterwards (nothing when it cannot be read), whether the time is exact or not: the
// stat that checks the time serves a caller that keeps the stamp.
std::optional<TFileInfo> TouchAndStamp(const TFile &file, const std::optional<TFileInfo> &before = std::nullopt);

// Use it under the file's lock.
class TChangeWatch {
 public:
  // Whether the file differs from what the last call of either operation saw.
  bool Changed(const std::string &path) { return Changed(FileInfo(path)); }
  // The same with the file's stamp found just now.
  bool Changed(const std::optional<TFileInfo> &now);
  // To follow a write, with Changed called before it: every other watcher then sees a change, and this one none.
  void Announce(const std::string &path);

 private:
  std::optional<TFileInfo> Seen;
};
