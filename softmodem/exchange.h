#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "softmodem/buffered_end.h"
#include "vesk_api/support/clock.h"

// The telephone network: TCP on 127.0.0.1, with ports for numbers.
class TExchange {
 public:
  using TCall = std::unique_ptr<TBufferedEnd>;

  // Port 0 takes any free one. On failure `errno` tells why.
  [[nodiscard]] bool Open(uint16_t port);
  uint16_t Port() const;

  // A busy line keeps its port but refuses connections.
  void SetBusy(bool busy);
  pollfd WatchForCalls() const { return {Busy ? -1 : Listener.Get(), POLLIN, 0}; }
  // Each may give null. A dialled call turns writable when the attempt is over.
  TCall Accept() const;
  static TCall Dial(uint16_t port);

  // Modems at both ends tell each other what a telephone network would: the caller that it is a modem, the modem that
  // answers that it has. A signal is one urgent byte, which a peer that is no modem never reads as data; and it is sent
  // only to a modem, since a socket closed with it unread would be reset and could lose the last bytes of the call.
  enum class Signal : char { ModemCalls = 'D', Answered = 'A' };
  static void Send(const TCall &call, Signal signal);
  static std::optional<Signal> TakeSignal(const TCall &call);

  // Ends a call without losing its last bytes: `ServeReleased` goes on sending them in the background.
  void Release(TCall call);
  void WatchReleased(std::vector<pollfd> &watched) const;
  void ServeReleased();

 private:
  struct TReleased {
    TCall Call;
    TDeadline Patience;
  };

  TDescriptor Listener;
  bool Busy = false;
  std::vector<TReleased> Released;
};
