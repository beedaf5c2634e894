/*
 * Offers three ways to read carrier and set the control lines, chosen by Open from the kind of
 * device. Real hardware is asked through ioctl, a pseudo-terminal through the side channel's
 * socket if one answers, and otherwise only by whether its other end is still open. Callers see
 * just the common interface.
 */
#include "comm/modem_lines.h"

#include <linux/major.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "comm/side_channel.h"

namespace {

class THardwareLines : public TModemLines {
 public:
  explicit THardwareLines(int handle) : Handle(handle) {}

  bool Carrier() override {
    int lines = 0;
    // A failed query counts as no carrier.
    return ioctl(Handle, TIOCMGET, &lines) == 0 && (lines & TIOCM_CAR) != 0;
  }
  void SetDTR(bool on) override { Set(TIOCM_DTR, on); }
  void SetRTS(bool on) override { Set(TIOCM_RTS, on); }

 private:
  int Handle;

  // These requests set or clear only the bits in the mask, so DTR and RTS do not disturb each
  // other.
  void Set(int line, bool on) const { ioctl(Handle, on ? TIOCMBIS : TIOCMBIC, &line); }
};

class TBareLines : public TModemLines {
 public:
  explicit TBareLines(int handle) : Handle(handle) {}

  bool Carrier() override {
    // With no events requested, poll still reports a hangup or an error, and the timeout of 0
    // keeps it from waiting.
    pollfd terminal{Handle, 0, 0};
    poll(&terminal, 1, 0);
    return terminal.revents == 0;
  }

 private:
  int Handle;
};

// Owns the socket and keeps the last carrier state, as the other side reports only signals and
// cannot be asked. Carrier is down until the first report, and RTS has no effect.
class TSideChannelLines : public TModemLines {
 public:
  // Opening a port raises DTR.
  explicit TSideChannelLines(TDescriptor socket) : Socket(std::move(socket)) {
    SendSignal(Socket.Get(), LineSignal::DtrOn);
  }

  bool Carrier() override {
    std::string signals;
    if (!ReceiveSignals(Socket.Get(), signals)) return false;
    // Only the newest signal counts: on, off, on received together means on. With nothing new the
    // former state stands.
    if (!signals.empty()) CarrierOn = LineSignal{signals.back()} == LineSignal::CarrierOn;
    return CarrierOn;
  }
  void SetDTR(bool on) override { SendSignal(Socket.Get(), on ? LineSignal::DtrOn : LineSignal::DtrOff); }

 private:
  TDescriptor Socket;
  bool CarrierOn = false;
};

// Recognizes the slave side by the major number of its device. A failed fstat gives false, which
// leads Open to the hardware lines.
bool IsPseudoTerminal(int handle) {
  struct stat status {};
  if (fstat(handle, &status) != 0) return false;
  const unsigned driver = major(status.st_rdev);
  return driver >= UNIX98_PTY_SLAVE_MAJOR && driver < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

}  // namespace

std::unique_ptr<TModemLines> TModemLines::Open(int handle, std::string_view device) {
  if (!IsPseudoTerminal(handle)) return std::make_unique<THardwareLines>(handle);
  TDescriptor socket = ConnectSideChannel(device);
  if (!socket.IsOpen()) return std::make_unique<TBareLines>(handle);
  return std::make_unique<TSideChannelLines>(std::move(socket));
}
