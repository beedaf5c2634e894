// Tells whether what was remembered about a shared file still holds.
#pragma once

#include <cstdint>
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

// TouchAndStamp for a file that has only grown to `size` bytes since its stamp was `before`, while locks keep others
// from it. The stamp afterwards is then `before` with that size and the time that was set, where the file system keeps
// times exactly. Foreseen tells whether it was: a stat found so, or `trusted` spared the stat. A caller may trust what
// it saw foreseen before, for as long as the stamps that it finds later bear it out.
struct TGrownTouch {
  std::optional<TFileInfo> After;
  bool Foreseen;
};
TGrownTouch TouchGrown(const TFile &file, const TFileInfo &before, uint64_t size, bool trusted);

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
