/*
 * Carries modem line signals over a local stream socket whose path derives from the device name.
 * One side listens and the other connects; both sockets are non-blocking, so sending and receiving
 * do not wait.
 */
#include "comm/side_channel.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// `attach` is `bind` or `connect`.
TDescriptor OpenSocket(std::string_view device, int (*attach)(int, const sockaddr *, socklen_t)) {
  const std::string path = SideChannelPath(device);
  sockaddr_un address{AF_UNIX, {}};
  // Equal length is refused too, as the zero-filled address must keep a final NUL.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return TDescriptor();
  }
  path.copy(address.sun_path, path.size());
  TDescriptor handle(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (attach(handle.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) handle.Close();
  return handle;
}

}  // namespace

std::string SideChannelPath(std::string_view device) { return std::string(device) + ".lines"; }

TDescriptor ListenForSideChannel(std::string_view device) {
  TDescriptor handle = OpenSocket(device, bind);
  if (handle.IsOpen() && listen(handle.Get(), SOMAXCONN) != 0) handle.Close();
  return handle;
}

TDescriptor ConnectSideChannel(std::string_view device) { return OpenSocket(device, connect); }

// MSG_NOSIGNAL turns a closed peer into a mere error instead of a SIGPIPE that could end the
// program.
void SendSignal(int socket, LineSignal signal) { send(socket, &signal, sizeof signal, MSG_NOSIGNAL); }

bool ReceiveSignals(int socket, std::string &signals) {
  std::array<char, 64> block{};
  ssize_t count = 0;
  while ((count = read(socket, block.data(), block.size())) > 0) signals.append(block.data(), count);
  // Running out of data is the normal end; a count of 0 means the peer has closed and gives false,
  // though signals read before it are still appended.
  return count < 0 && (errno == EAGAIN || errno == EINTR);
}
