// A file on its way in by ZModem or Janus.
//
// It grows in a hidden subdirectory of its destination, under a name made of the announced name, size and time, and
// moves up once it is whole. So nobody finds half a file, only the same file is ever resumed, and a file that lies in
// the destination is never replaced or extended.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"

inline constexpr std::string_view UnfinishedDirectory = ".vesk-unfinished";
// What an unfinished directory keeps for resuming: files touched in the last two weeks, and the newest of them only.
inline constexpr time_t UnfinishedKeptSeconds = 14 * SecondsPerDay;
inline constexpr size_t UnfinishedKept = 20;

// What a sender says of a file. What it leaves out is 0.
struct TAnnouncement {
  explicit TAnnouncement(std::string_view text);

  std::string Name;  // its last component, not yet made safe
  uint64_t Size = 0;
  bool SizeGiven = false;
  time_t Time = 0;
};

// The path itself when nothing lies there; else the first of x.pk0 to x.pk9, then x-1.pkt and so on, that is free.
// Mail processing knows all of these for what they are.
std::string FreeVariant(std::string_view path);

enum class Arrival {
  Stored,        // a new file
  AlreadyThere,  // a file of that name, size and time was there before
  Refused,       // by the name filter
  Failed,
};

// Is asked about the name that a file would get, which is safe and in lower case. Where there is a filter, a file
// announced without a name or with a leading dot is refused unasked.
using NameFilter = std::function<bool(std::string_view name)>;

// Every failure is logged. An unfinished file is kept for resuming, if it has a time to be known by; a file that runs
// past the size announced is refused and removed.
class TIncomingFile {
 public:
  explicit TIncomingFile(TLog &log, NameFilter accept = {}) : Log(log), Accept(std::move(accept)) {}
  TIncomingFile(const TIncomingFile &) = delete;
  TIncomingFile &operator=(const TIncomingFile &) = delete;
  ~TIncomingFile();

  // `Stored` means that the file is wanted from `Position` on. When its name is taken it gets another.
  [[nodiscard]] Arrival Open(std::string_view directory, const TAnnouncement &announced);
  [[nodiscard]] bool Append(std::string_view bytes);
  // True once the file is on the disk under `Path`; only then may the sender be told so.
  [[nodiscard]] bool Finish();

  const std::string &Path() const { return Destination; }
  uint32_t Position() const { return Length; }

 private:
  bool Accepts(std::string_view path) const;
  bool AvoidTakenName();
  bool OpenUnfinished(uint64_t size);
  // Removes the unfinished files that are too old or too many, but for those that other lines are receiving.
  static void Prune(const std::string &unfinished);
  // Writes what `Append` has held back. On failure the file and `Length` end with what was written before.
  bool WriteHeld();
  bool Fail(std::string_view action) const;

  TLog &Log;
  NameFilter Accept;
  std::string Wanted;  // the path that the announced name leads to
  std::string Destination;
  time_t Time = 0;
  uint32_t Length = 0;  // with what is held
  std::string Held;     // appended, and not yet written
  uint64_t Limit = 0;
  std::optional<TFileLock> Claim;  // keeps a second line that is offered the same file out of this one
  TFile File;
  bool Unfinished = false;
  bool RunOver = false;
};
