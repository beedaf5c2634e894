#pragma once

#include "comm/pseudo_terminal.h"
#include "softmodem/buffered_end.h"

// The modem's side of the serial cable: a pseudo-terminal behind a link, and the side channel for carrier and DTR.
// The slave stays open here, so the station may close and reopen it.
class TSerialPort {
 public:
  TBufferedEnd Data;

  explicit TSerialPort(TPseudoTerminal terminal);
  // Removes the link and the side channel's socket.
  ~TSerialPort();

  // Makes the link, last of all. Replaces what a dead modem left, but no other file; on failure `errno` tells why.
  [[nodiscard]] bool Publish(const std::string &link);

  void SetCarrier(bool on);
  pollfd WatchLines() const;
  // To be called when `WatchLines` has fired. True if DTR went off, even for a moment.
  [[nodiscard]] bool ServeLines();

  // Bytes sent that the terminal has not read yet.
  size_t Undelivered() const;

 private:
  TDescriptor Slave;
  std::string SlaveName;
  std::string Link;
  TDescriptor Listener;
  TDescriptor SideChannel;
  bool Carrier = false;
  bool Dtr = false;
};
