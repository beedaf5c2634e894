#pragma once

#include <poll.h>

#include <string>
#include <string_view>

#include "vesk_api/support/file.h"

// One end of the modem, terminal or call: a non-blocking descriptor with the bytes that it has yet to take. Nothing
// here waits, so a slow reader on one end never holds up the other direction.
class TBufferedEnd {
 public:
  explicit TBufferedEnd(TDescriptor handle) : Handle(std::move(handle)) {}

  TDescriptor Handle;
  bool Ended = false;  // no more input will come

  // One block of input; empty when there is none.
  std::string Read();
  // All the input that has arrived.
  std::string ReadRest();

  void Send(std::string_view bytes);
  // Writes what the descriptor will take; an error discards everything.
  void Flush();
  void Discard();
  size_t Unsent() const { return Outbound.size() - Sent; }
  // Whether its source should pause.
  bool Full() const;

  pollfd Watch(bool forInput) const;

 private:
  std::string Outbound;
  size_t Sent = 0;
};
