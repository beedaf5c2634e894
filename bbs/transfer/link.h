// What all transfer protocols share: the channel with its timed reads, the log lines and the progress display.
// Durations are hundredths of a second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/status.h"
#include "comm/com.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"

enum ControlByte : uint8_t {
  SOH = 0x01,
  STX = 0x02,
  EOT = 0x04,
  ACK = 0x06,
  DLE = 0x10,
  XON = 0x11,
  XOFF = 0x13,
  NAK = 0x15,
  CAN = 0x18,
};

// A CRC-16 as it goes on the line: high byte first.
inline std::string Crc16Bytes(uint16_t crc) { return {char(crc >> 8), char(crc)}; }

// Times one file's transfer.
class TStopwatch {
 public:
  // Bytes per second, over whole seconds and at least one.
  [[nodiscard]] uint32_t Rate(uint32_t bytes) const;

 private:
  int64_t Start = MonotonicMilliseconds();
};

class TTransferLink {
 public:
  // Set by the creator, and not owned. Only `Progress` may stay null.
  TCom *Com = nullptr;
  TLog *Log = nullptr;
  TProgress *Progress = nullptr;
  uint32_t Speed = 19200;  // bits per second

  // Either ends the transfer at its next step.
  bool Aborted = false;
  bool Cancelled = false;

  // Whether a stop was requested or the carrier is gone.
  [[nodiscard]] bool AbortSession() const;

 protected:
  static constexpr int NoByte = -1;

  // The next byte, or `NoByte` when the time is up or the session is over.
  int TimedRead(int64_t patience);
  // Discards input until the line has been quiet for so long, or has failed to be for ten seconds.
  void DiscardInput(int64_t quiet = Seconds(1) / 2);
  // Sends at once, after whatever is queued.
  void Send(std::string_view text);
  // Tells the other side to stop, and discards what it sends until it has.
  void Cancel();

  // `Speed`, but never so low that a figure derived from it would be 0.
  [[nodiscard]] uint32_t UsableSpeed() const;
  void LogStart(std::string_view verb, std::string_view name, uint64_t size) const;
  void LogRate(uint32_t bytesPerSecond, uint32_t bytes) const;

  void BeginSending(std::string_view name, uint32_t size, size_t blockSize) const;
  void BeginReceiving(std::string_view name, uint32_t size, uint32_t position) const;
  void ShowSent(uint32_t position, size_t blockSize) const;
  void ShowReceived(uint32_t position, size_t blockSize) const;
  void EndProgress() const;
};
