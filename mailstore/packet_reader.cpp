/*
 * Reads a packet through one window of the file, which From moves and the other methods search. A
 * view from it points into that window, so a later call may overwrite or free what it shows. A
 * failed read looks like the end of the file, and ReadFailed keeps the difference until Reset.
 */
#include "mailstore/packet_reader.h"

#include <algorithm>

namespace {

constexpr size_t UsualWindow = size_t{64} * 1024;
constexpr size_t LargestWindow = size_t{64} * 1024 * 1024;
constexpr std::string_view Padding{"\0\x1A", 2};

std::optional<TPackedFields> Unpack(std::string_view bytes, uint64_t offset) {
  TPackedFields message{};
  message.Header = RecordFrom<PKTMSG>(bytes);
  size_t start = sizeof(PKTMSG);
  for (std::string_view *field : {&message.Date, &message.To, &message.From, &message.Subject, &message.Text}) {
    const size_t nul = bytes.find('\0', start);
    // Fewer than five NULs means the bytes stop inside the message; MessageAt then retries with
    // more.
    if (nul == std::string_view::npos) return std::nullopt;
    *field = bytes.substr(start, nul - start);
    start = nul + 1;
  }
  message.End = offset + start;
  return message;
}

}  // namespace

void TPacketReader::Reset() {
  Window.reset();
  WindowCapacity = WindowSize = 0;
  WindowReachesEnd = ReadFailed = false;
}

// At least the bytes wanted, unless the file ends before.
std::string_view TPacketReader::From(uint64_t offset, size_t wanted) {
  // Once the window reaches the end, a short answer is final and is not read again.
  if (offset < WindowStart || (offset + wanted > WindowStart + WindowSize && !WindowReachesEnd)) {
    const size_t size = std::max(wanted, UsualWindow);
    if (size > WindowCapacity) {
      Window = std::make_unique_for_overwrite<char[]>(size);
      WindowCapacity = size;
    }
    const auto count = File.ReadSome(offset, Window.get(), size);
    ReadFailed = ReadFailed || !count;
    // A failed read has no count, which also differs from size, so loops over the file still stop.
    WindowReachesEnd = count != size;
    WindowSize = count.value_or(0);
    WindowStart = offset;
  }
  // An offset behind the window's last byte gives an empty view, where substr alone would throw.
  return std::string_view(Window.get(), WindowSize).substr(std::min<uint64_t>(offset - WindowStart, WindowSize));
}

TPacketReader::Item TPacketReader::ItemAt(uint64_t offset) {
  const std::string_view bytes = From(offset, sizeof PKTMSG::MsgType);
  if (bytes.empty()) return Item::EndOfFile;
  const auto type = RecordFrom<uint16_t>(bytes);
  if (type == PackedMessageType) return Item::Message;
  return type == 0 ? Item::Terminator : Item::Junk;
}

std::optional<TPackedFields> TPacketReader::MessageAt(uint64_t offset) {
  for (size_t wanted = sizeof(PKTMSG);;) {
    const std::string_view bytes = From(offset, wanted);
    if (auto message = Unpack(bytes, offset)) return message;
    if (WindowReachesEnd) return std::nullopt;
    if (bytes.size() >= LargestWindow) break;
    // If 100 bytes are left in the window, 200 are wanted, which reloads 64 KB from this offset;
    // the next try takes 128 KB.
    wanted = std::min(2 * bytes.size(), LargestWindow);
  }
  // Keeps FindEnd from taking an oversized message for a cut-off one and truncating the file
  // there.
  ReadFailed = true;
  return std::nullopt;
}

std::optional<uint64_t> TPacketReader::BehindNul(uint64_t offset) {
  for (std::string_view bytes; !(bytes = From(offset, 1)).empty(); offset += bytes.size()) {
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) return offset + nul + 1;
  }
  return std::nullopt;
}

bool TPacketReader::OnlyPaddingFrom(uint64_t offset) {
  for (std::string_view bytes; !(bytes = From(offset, 1)).empty(); offset += bytes.size()) {
    if (bytes.find_first_not_of(Padding) != std::string_view::npos) return false;
  }
  // The loop also ends on a failed read, which proves nothing about the rest.
  return !ReadFailed;
}
