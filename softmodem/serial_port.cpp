/*
 * Joins the terminal's data with a side channel for its control lines. Publish must succeed first;
 * it takes over the link and listens, and ServeLines later accepts one station at a time. While a
 * station is connected WatchLines follows its channel, otherwise the Listener. Carrier is
 * remembered between connections, and a new one is told it.
 */
#include "softmodem/serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "comm/side_channel.h"
#include "comm/socket.h"

namespace {

// lstat looks at a link itself; a file of another type stays, and Publish then fails.
void RemoveIfOfType(const std::string &path, mode_t type) {
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type) unlink(path.c_str());
}

}  // namespace

TSerialPort::TSerialPort(TPseudoTerminal terminal)
    : Data(std::move(terminal.Master)), Slave(std::move(terminal.Slave)), SlaveName(std::move(terminal.Name)) {
  fcntl(Data.Handle.Get(), F_SETFL, O_NONBLOCK);
}

TSerialPort::~TSerialPort() {
  // A port that never got to listen has no right to the link, which may belong to a running modem.
  if (!Listener.IsOpen()) return;
  RemoveIfOfType(Link, S_IFLNK);
  RemoveIfOfType(SideChannelPath(Link), S_IFSOCK);
}

bool TSerialPort::Publish(const std::string &link) {
  if (!Slave.IsOpen()) return false;
  if (ConnectSideChannel(link).IsOpen()) {
    errno = EBUSY;
    return false;
  }
  Link = link;
  RemoveIfOfType(Link, S_IFLNK);
  RemoveIfOfType(SideChannelPath(Link), S_IFSOCK);
  Listener = ListenForSideChannel(Link);
  return Listener.IsOpen() && symlink(SlaveName.c_str(), Link.c_str()) == 0;
}

void TSerialPort::SetCarrier(bool on) {
  Carrier = on;
  if (SideChannel.IsOpen()) SendSignal(SideChannel.Get(), on ? LineSignal::CarrierOn : LineSignal::CarrierOff);
}

pollfd TSerialPort::WatchLines() const { return {(SideChannel.IsOpen() ? SideChannel : Listener).Get(), POLLIN, 0}; }

bool TSerialPort::ServeLines() {
  if (!SideChannel.IsOpen()) {
    SideChannel = AcceptFrom(Listener.Get());
    SetCarrier(Carrier);
    return false;
  }
  std::string signals;
  if (!ReceiveSignals(SideChannel.Get(), signals)) {
    SideChannel.Close();
    signals += static_cast<char>(LineSignal::DtrOff);
  }
  bool dropped = false;
  for (const char signal : signals) {
    const bool on = LineSignal{signal} == LineSignal::DtrOn;
    // With Dtr on, an off and an on read together leave it on but still count as a drop.
    if (std::exchange(Dtr, on) && !on) dropped = true;
  }
  return dropped;
}

size_t TSerialPort::Undelivered() const {
  int unread = 0;
  ioctl(Slave.Get(), FIONREAD, &unread);
  return Data.Unsent() + static_cast<size_t>(unread);
}
