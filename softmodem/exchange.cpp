#include "softmodem/exchange.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "comm/socket.h"

namespace {

constexpr int64_t ReleaseTime = Seconds(30);

TExchange::TCall CallOn(TDescriptor socket) {
  return socket.IsOpen() ? std::make_unique<TBufferedEnd>(std::move(socket)) : nullptr;
}

}  // namespace

bool TExchange::Open(uint16_t port) {
  Listener = ListenOn({INADDR_LOOPBACK, port});
  if (Listener.IsOpen() && port == 0) {
    // Only a port that was asked for by number stays ours while the line is busy.
    port = Port();
    Listener.Close();
    Listener = ListenOn({INADDR_LOOPBACK, port});
  }
  return Listener.IsOpen();
}

uint16_t TExchange::Port() const { return LocalEndpoint(Listener.Get()).Port; }

void TExchange::SetBusy(bool busy) {
  if (busy != Busy && (busy ? shutdown(Listener.Get(), SHUT_RD) : listen(Listener.Get(), 1)) == 0) Busy = busy;
}

TExchange::TCall TExchange::Accept() const { return CallOn(AcceptFrom(Listener.Get())); }

TExchange::TCall TExchange::Dial(uint16_t port) { return CallOn(BeginConnect({INADDR_LOOPBACK, port})); }

void TExchange::Send(const TCall &call, Signal signal) {
  // A peer that has gone already is seen by the next poll.
  (void)send(call->Handle.Get(), &signal, 1, MSG_OOB | MSG_NOSIGNAL);
}

std::optional<TExchange::Signal> TExchange::TakeSignal(const TCall &call) {
  char signal = 0;
  if (recv(call->Handle.Get(), &signal, 1, MSG_OOB | MSG_DONTWAIT) != 1) return std::nullopt;
  return static_cast<Signal>(signal);
}

void TExchange::Release(TCall call) {
  Released.push_back({std::move(call), TimerSet(ReleaseTime)});
  ServeReleased();
}

void TExchange::WatchReleased(std::vector<pollfd> &watched) const {
  for (const TReleased &released : Released) watched.push_back(released.Call->Watch(true));
}

// The peer closes first: closing with its input unread would reset the connection and could destroy our last bytes.
void TExchange::ServeReleased() {
  for (const TReleased &released : Released) {
    released.Call->Flush();
    if (released.Call->Unsent() == 0) shutdown(released.Call->Handle.Get(), SHUT_WR);
    released.Call->Read();
  }
  std::erase_if(Released, [](const TReleased &released) { return released.Call->Ended || TimeUp(released.Patience); });
}
