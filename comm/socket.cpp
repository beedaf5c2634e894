/*
 * Makes and inspects non-blocking IPv4 stream sockets. Listening and connecting both start from
 * the same prepared socket and close it on failure, so a caller need only test the descriptor.
 * Endpoints stay in host byte order and are swapped just at the system calls.
 */
#include "comm/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

constexpr int SocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;

void SwitchOn(int socket, int level, int option) {
  const int on = 1;
  setsockopt(socket, level, option, &on, sizeof on);
}

// The channels gather their output themselves; waiting for more would only delay the end of each frame or command.
TDescriptor NewSocket() {
  TDescriptor handle(socket(AF_INET, SOCK_STREAM | SocketFlags, 0));
  SwitchOn(handle.Get(), IPPROTO_TCP, TCP_NODELAY);
  return handle;
}

sockaddr_in ToAddress(TEndpoint endpoint) { return {AF_INET, htons(endpoint.Port), {htonl(endpoint.Address)}, {}}; }

// Serves getsockname and getpeername, which share a signature. A closed descriptor or a socket of
// another family gives the zero endpoint.
TEndpoint Query(int (*query)(int, sockaddr *, socklen_t *), int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (query(socket, reinterpret_cast<sockaddr *>(&address), &size) != 0 || address.sin_family != AF_INET) return {};
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

}  // namespace

TDescriptor ListenOn(TEndpoint local) {
  TDescriptor handle = NewSocket();
  // Lets a restarted program bind its port while old connections still linger in TIME_WAIT.
  SwitchOn(handle.Get(), SOL_SOCKET, SO_REUSEADDR);
  const sockaddr_in address = ToAddress(local);
  const bool bound = bind(handle.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  if (!bound || listen(handle.Get(), 1) != 0) handle.Close();
  return handle;
}

TDescriptor AcceptFrom(int listener) { return TDescriptor(accept4(listener, nullptr, nullptr, SocketFlags)); }

TDescriptor BeginConnect(TEndpoint peer) {
  TDescriptor handle = NewSocket();
  const sockaddr_in address = ToAddress(peer);
  const bool done = connect(handle.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  if (!done && errno != EINPROGRESS) handle.Close();
  return handle;
}

// Reading SO_ERROR also clears it, so ask once per attempt; before the socket turns writable it
// would show no error yet.
bool ConnectSucceeded(int socket) {
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

TEndpoint LocalEndpoint(int socket) { return Query(getsockname, socket); }

TEndpoint PeerEndpoint(int socket) { return Query(getpeername, socket); }
