/*
 * Runs one TCP connection at a time, made by calling out, by accepting a caller or by taking over
 * a socket. Each way goes through Adopt, which owns the socket, mirrors its number in Handle and
 * resets the state that sending and waiting share. Lost, once set here, stays until the next
 * Adopt.
 */
#include "comm/tcpip.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <optional>
#include <string>

#include "comm/socket.h"

namespace {

constexpr int64_t AcceptTime = 10;

std::optional<uint32_t> Resolve(const std::string &host) {
  addrinfo wanted{};
  wanted.ai_family = AF_INET;
  wanted.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0) return std::nullopt;
  const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return address;
}

}  // namespace

bool TTcpip::ConnectServer(std::string_view host, uint16_t port, int64_t hundredths) {
  const std::optional<uint32_t> address = Resolve(std::string(host));
  Adopt(address ? BeginConnect({*address, port}) : TDescriptor());
  if (Handle < 0 || !AwaitConnection(TimerSet(hundredths))) {
    Adopt(TDescriptor());
    // Adopt has just cleared this, so it must be set afterwards for Connected to answer false
    // after a failed call.
    Lost = true;
    return false;
  }
  PeerAddress = *address;
  return true;
}

bool TTcpip::AwaitConnection(TDeadline deadline) {
  while (!TimeUp(deadline) && !Abort && Carrier()) {
    if (PollUntil(Handle, POLLOUT, NextCarrierCheck(deadline))) return ConnectSucceeded(Handle);
  }
  return false;
}

bool TTcpip::Initialize(uint16_t port, int socket) {
  ClosePort();
  if (socket != 0) {
    Adopt(TDescriptor(socket));
    return fcntl(socket, F_SETFD, FD_CLOEXEC) == 0 && fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK) == 0;
  }
  ListenSocket = ListenOn({INADDR_ANY, port});
  return ListenSocket.IsOpen();
}

uint16_t TTcpip::ListenPort() const { return LocalEndpoint(ListenSocket.Get()).Port; }

bool TTcpip::WaitClient() {
  Adopt(TDescriptor());
  PollUntil(ListenSocket.Get(), POLLIN, TimerSet(AcceptTime));
  // Tried even if nobody called: the listener is non-blocking, so this then gives a closed
  // descriptor and the method returns false.
  Adopt(AcceptFrom(ListenSocket.Get()));
  return Handle >= 0;
}

void TTcpip::ClosePort() {
  Socket.Close();
  ListenSocket.Close();
  Handle = -1;
  ClearInbound();
}

// Nothing of the previous connection carries over to the new one.
void TTcpip::Adopt(TDescriptor socket) {
  Socket = std::move(socket);
  Handle = Socket.Get();
  Lost = Stalled = false;
  TxBytes = 0;
  ClearInbound();
  LocalAddress = LocalEndpoint(Handle).Address;
  PeerAddress = PeerEndpoint(Handle).Address;
}

bool TTcpip::Connected() {
  if (Stalled || (Abandoned && Abandoned())) Lost = true;
  return !Lost;
}

bool TTcpip::AwaitInput() {
  while (Handle >= 0 && !Abort) {
    if (WaitInput(Seconds(60))) return true;
    if (!Carrier()) break;
  }
  return false;
}

void TTcpip::Transmit(std::string_view bytes) {
  // After a stall part of the output is already dropped, so sending more would leave a gap in the
  // stream.
  if (!Abort && !Stalled) TStreamCom::Transmit(bytes);
}

// A broken connection then fails with EPIPE, which TStreamCom::Transmit handles, instead of
// raising SIGPIPE.
ssize_t TTcpip::Write(std::string_view bytes) { return send(Handle, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
