// A TCP connection that is held for a caller, and so is given up when the caller's session ends.
#pragma once

#include <functional>
#include <string_view>

#include "bbs/terminal/context.h"
#include "comm/tcpip.h"

// Whatever waits here first sends the caller what is queued.
class THostLink : public TTcpip {
 public:
  static constexpr size_t BlockSize = 2048;

  explicit THostLink(const TSessionContext &context);

  // Logs a failure.
  [[nodiscard]] bool Open(std::string_view host, uint16_t port);
  void Close();
  // Closes after a wait that brought nothing; if the server is still there, tells the caller and the log of its
  // silence.
  void GiveUp();

  // Whether the caller is there, and the server is or has left something to read.
  bool Online();
  // Sleeps until the caller or the server has sent something or is gone, for a second at most.
  void WaitForEither();
  // Hands over all that comes, in blocks of at most BlockSize. True when it was the server that closed.
  bool ReadToEnd(const std::function<void(std::string_view)> &take);

 private:
  TEmbedded &Terminal;
  TLog &Log;
};
