/*
 * Implements buffering and waiting on top of the hooks Connected, Fetch, Transmit and Sleep. Input
 * enters through Hold and is consumed from the front by SkipBytes and the read methods; output
 * collects in a fixed queue that goes to Transmit when full or when flushed. The waits alternate
 * between looking for input and sleeping briefly, so that a lost carrier or a shutdown is noticed
 * in between.
 */
#include "comm/com.h"

#include <algorithm>
#include <vector>

#include "vesk_api/support/signals.h"

namespace {

// In hundredths of a second, so a waiting channel looks about ten times a second.
constexpr int64_t CarrierCheckInterval = 10;

}  // namespace

bool TCom::Carrier() { return !ShutdownRequested() && Connected(); }

bool TCom::BytesReady() {
  if (RxBytes == 0) Fetch();
  return RxBytes != 0;
}

bool TCom::WaitAnyUntil(std::initializer_list<TCom *> channels, TDeadline deadline) {
  const auto gone = [](TCom *channel) { return channel->Abort || !channel->Carrier(); };
  while (std::ranges::none_of(channels, &TCom::BytesReady)) {
    if (TimeUp(deadline) || std::ranges::any_of(channels, gone)) return false;
    SleepOnAll(channels, NextCarrierCheck(deadline));
  }
  return true;
}

void TCom::SleepOnAll(std::initializer_list<TCom *> channels, TDeadline deadline) {
  // A lone channel uses its own Sleep, which may wait on more than a descriptor. Several share one
  // poll, where a descriptor of -1 is ignored; input on such a channel is found only at the next
  // carrier check.
  if (channels.size() == 1) return (*channels.begin())->Sleep(deadline);
  std::vector<pollfd> inputs;
  for (const TCom *channel : channels) inputs.push_back({channel->Descriptor(), POLLIN, 0});
  PollUntil(inputs, deadline);
}

bool TCom::WaitOfflineUntil(TDeadline deadline) {
  while (!BytesReady()) {
    if (TimeUp(deadline) || ShutdownRequested()) return false;
    Sleep(NextCarrierCheck(deadline));
  }
  return true;
}

TDeadline TCom::NextCarrierCheck(TDeadline deadline) { return std::min(deadline, TimerSet(CarrierCheckInterval)); }

uint8_t TCom::ReadByte() {
  // A returned 0 may also be a received byte, so a caller that must tell them apart asks
  // BytesReady first.
  if (RxBytes == 0 && !BytesReady()) return 0;
  --RxBytes;
  return static_cast<uint8_t>(RxBuffer[ReadIndex++]);
}

size_t TCom::ReadBytes(void *bytes, size_t size) {
  if (!BytesReady()) return 0;
  // The copy is cut to what is held, so a short count is normal.
  const size_t count = PeekBytes().copy(static_cast<char *>(bytes), size);
  SkipBytes(count);
  return count;
}

void TCom::SkipBytes(size_t count) {
  // Without this limit the unsigned RxBytes would wrap. ReadIndex + RxBytes stays equal to the
  // size of RxBuffer.
  count = std::min(count, RxBytes);
  ReadIndex += count;
  RxBytes -= count;
}

// With 60 bytes read and 40 unread, the 40 move to the front; with 30 read and 70 unread, the new
// bytes are just appended.
void TCom::Hold(std::string_view bytes) {
  // Moving the unread bytes only once as many were read keeps a long backlog from being copied over and over.
  if (ReadIndex >= RxBytes) {
    RxBuffer.erase(0, ReadIndex);
    ReadIndex = 0;
  }
  RxBuffer += bytes;
  RxBytes += bytes.size();
}

void TCom::BufferByte(uint8_t byte) {
  TxBuffer[TxBytes++] = static_cast<char>(byte);
  // Flushing as soon as the queue is full leaves room for the next byte, which is stored without a
  // test.
  if (TxBytes == TxQueueSize) UnbufferBytes();
}

void TCom::BufferBytes(const void *bytes, size_t size) {
  std::string_view rest(static_cast<const char *>(bytes), size);
  while (!rest.empty() && !Abort) {
    size_t count = 0;
    if (TxBytes == 0 && rest.size() >= TxQueueSize) {
      // Only whole multiples of the queue size bypass the queue: of 1300 bytes, 1024 go out
      // directly and 276 are queued. Queued bytes must go first, so this needs an empty queue.
      count = rest.size() - rest.size() % TxQueueSize;
      Transmit(rest.substr(0, count));
    } else {
      count = rest.copy(TxBuffer.data() + TxBytes, TxQueueSize - TxBytes);
      TxBytes += count;
      if (TxBytes == TxQueueSize) UnbufferBytes();
    }
    rest.remove_prefix(count);
  }
}

void TCom::UnbufferBytes() {
  if (TxBytes != 0) Transmit({TxBuffer.data(), TxBytes});
  TxBytes = 0;
}
