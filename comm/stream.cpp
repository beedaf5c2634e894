#include "comm/stream.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vesk_api/support/signals.h"

namespace {

constexpr size_t FetchSize = 16 * 1024;
constexpr int64_t StallLimit = Seconds(60);

// Input taken while sending piles up. A peer that only ever sends must not fill the memory.
constexpr size_t BacklogLimit = 16 * 1024 * 1024;

// Major 5 holds /dev/tty, /dev/console and /dev/ptmx, through which the masters of pseudo-terminals are opened; the
// slaves have numbers of their own.
constexpr unsigned AliasMajor = 5;
constexpr unsigned FirstSlaveMajor = 136;
constexpr unsigned LastSlaveMajor = 143;

// A character device other than a pseudo-terminal: only such a one may hold a queue that it tells of.
bool MayTellItsQueue(int handle) {
  struct stat status {};
  if (fstat(handle, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const unsigned kind = major(status.st_rdev);
  return kind != AliasMajor && (kind < FirstSlaveMajor || kind > LastSlaveMajor);
}

bool MayRetry() { return errno == EAGAIN || errno == EINTR || errno == ENOBUFS; }

}  // namespace

TStreamCom::Arrival TStreamCom::Receive() {
  std::array<char, FetchSize> block;
  const ssize_t count = read(Handle, block.data(), block.size());
  if (count <= 0) return count < 0 && MayRetry() ? Arrival::Nothing : Arrival::End;
  Hold({block.data(), static_cast<size_t>(count)});
  return Arrival::Bytes;
}

void TStreamCom::Fetch() {
  if (Usable() && Receive() == Arrival::End) Lost = true;
}

ssize_t TStreamCom::Write(std::string_view bytes) { return write(Handle, bytes.data(), bytes.size()); }

void TStreamCom::Transmit(std::string_view bytes) {
  // A modem in command mode has no carrier and must still get its commands: only a carrier that goes ends the wait.
  const bool online = Connected();
  TDeadline patience = TimerSet(StallLimit);
  bool takeInput = true;
  while (!bytes.empty() && Usable()) {
    const ssize_t count = Write(bytes);
    if (count > 0) {
      bytes.remove_prefix(static_cast<size_t>(count));
      patience = TimerSet(StallLimit);
      continue;
    }
    if (count < 0 && !MayRetry()) return Fail();
    if (TimeUp(patience)) Stalled = true;
    if (Stalled || Abort || ShutdownRequested() || (online && !Connected())) return;

    pollfd line{Handle, POLLOUT, 0};
    if (takeInput && RxBytes < BacklogLimit) line.events |= POLLIN;
    PollUntil({&line, 1}, NextCarrierCheck(patience));
    if (line.revents & (POLLHUP | POLLERR | POLLNVAL)) return Fail();
    // A peer that has finished sending may still be reading.
    if (line.revents & POLLIN) takeInput = Receive() != Arrival::End;
  }
}

void TStreamCom::ClearOutbound() {
  TCom::ClearOutbound();
  if (Usable()) tcflush(Handle, TCOFLUSH);  // a socket is no terminal and keeps its bytes
}

std::optional<size_t> TStreamCom::OutputWaiting() const {
  int waiting = 0;
  if (!Usable() || !MayTellItsQueue(Handle) || ioctl(Handle, TIOCOUTQ, &waiting) != 0) {
    return std::nullopt;
  }
  return size_t(std::max(waiting, 0));
}

// What the peer said before it left often tells why, so it is kept for reading.
void TStreamCom::Fail() {
  while (RxBytes < BacklogLimit && Receive() == Arrival::Bytes) continue;
  Lost = true;
}
