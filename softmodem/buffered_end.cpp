/*
 * Hands input straight to the caller and gathers output in Outbound. Sent marks how much of its
 * front is written. What Flush cannot write stays there; Watch then asks for POLLOUT, and the
 * owner must call Flush again.
 */
#include "softmodem/buffered_end.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

constexpr size_t BlockSize = 16 * 1024;
constexpr size_t RestLimit = 32 * 1024 * 1024;  // more than a socket holds; stops a sender that never pauses

bool MayRetry() { return errno == EAGAIN || errno == EINTR; }

}  // namespace

std::string TBufferedEnd::Read() {
  std::array<char, BlockSize> block;
  const ssize_t count = read(Handle.Get(), block.data(), block.size());
  if (count > 0) return {block.data(), static_cast<size_t>(count)};
  if (count == 0 || !MayRetry()) Ended = true;
  return {};
}

std::string TBufferedEnd::ReadRest() {
  std::string rest;
  for (std::string block; rest.size() < RestLimit && !(block = Read()).empty();) rest += block;
  return rest;
}

void TBufferedEnd::Send(std::string_view bytes) {
  // Erasing waits until at least half is sent, so it never moves more bytes than were sent: with
  // 10 held, at 5, not at 4.
  if (Sent >= Unsent()) {
    Outbound.erase(0, Sent);
    Sent = 0;
  }
  Outbound += bytes;
  Flush();
}

void TBufferedEnd::Flush() {
  if (Unsent() == 0) return;
  const ssize_t count = write(Handle.Get(), Outbound.data() + Sent, Unsent());
  if (count >= 0) {
    Sent += static_cast<size_t>(count);
  } else if (!MayRetry()) {
    Discard();
  }
}

void TBufferedEnd::Discard() { Sent = Outbound.size(); }

bool TBufferedEnd::Full() const { return Unsent() >= BlockSize; }

pollfd TBufferedEnd::Watch(bool forInput) const {
  return {Handle.Get(), static_cast<short>((forInput ? POLLIN : 0) | (Unsent() != 0 ? POLLOUT : 0)), 0};
}
