#include "comm/stream.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "vesk_api/support/signals.h"

namespace {

constexpr size_t FetchSize = 16 * 1024;
constexpr int64_t StallLimit = Seconds(60);

// Input taken while sending piles up. A peer that only ever sends must not fill the memory.
constexpr size_t BacklogLimit = 16 * 1024 * 1024;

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

// What the peer said before it left often tells why, so it is kept for reading.
void TStreamCom::Fail() {
  while (RxBytes < BacklogLimit && Receive() == Arrival::Bytes) continue;
  Lost = true;
}
