// A file on its way out, whatever the protocol.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "vesk_api/log.h"
#include "vesk_api/support/file.h"

// Positions are signed 32-bit numbers on the line.
inline constexpr uint32_t LargestTransfer = INT32_MAX;

// What is sent is the file as long as it was when opened. Every failure is logged.
class TOutgoingFile {
 public:
  explicit TOutgoingFile(TLog &log) : Log(log) {}

  // False for all but a readable regular file of less than 2 GB.
  [[nodiscard]] bool Open(std::string_view path);

  const std::string &Path() const { return File.Path(); }
  uint32_t Size() const { return Length; }
  time_t Time() const { return Modified; }
  // How ZModem and Janus introduce it: the name, NUL, size, time and mode, NUL.
  std::string Announcement(std::string_view name) const;

  // `size` bytes, or all up to the end; valid until the next call. Nothing when they cannot be read.
  [[nodiscard]] std::optional<std::string_view> Read(uint32_t position, size_t size);

 private:
  TLog &Log;
  TFile File;
  uint32_t Length = 0;
  time_t Modified = 0;
  uint32_t Mode = 0;
  static constexpr size_t ReadAhead = 64 * 1024;
  std::string Block;  // what was last read, from `Start` on
  uint32_t Start = 0;
};

// The name that a mail packet travels under: the time, or a later one when that was used already. `lastPacketTime`
// starts at 0 and lasts for the session.
std::string NextPacketName(uint32_t &lastPacketTime);
