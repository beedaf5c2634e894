// The framing of Janus:
//
//   DLE !  data  type  DLE "  CRC-16        DLE #  data  type  DLE "  CRC-32
//
// The CRC covers data and type and goes most significant byte first. DLE, XON, XOFF and a CR after "@" travel as DLE
// and the byte with bit 6 turned over.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class JanusType : uint8_t {
  None = 0,           // no packet is complete yet
  Bad = '@',          // damaged on the way; never sent
  FileName = 'A',     // the announcement and a capability byte; an empty name ends the batch
  FileNameAck = 'B',  // offset to start at or -1, capability byte
  Block = 'C',        // offset, file data
  Reposition = 'D',   // offset wanted, time of the first request for it
  EndOfFileAck = 'E',
  Halt = 'F',
  HaltAck = 'G',
  Request = 'H',
  RequestRefused = 'I',
  RequestRefusedAck = 'J',
};

// A packet as it goes on the line. File names carry CRC-16, everything else CRC-32.
[[nodiscard]] std::string EncodeJanusPacket(JanusType type, std::string_view data);

// Picks the packets out of the bytes that arrive.
class TJanusDecoder {
 public:
  // Takes bytes off the front until they complete a packet, and gives its type.
  [[nodiscard]] JanusType Take(std::string_view &bytes);
  // The data of the packet just completed, until the next `Take`.
  [[nodiscard]] std::string_view Data() const { return {Buffer.data(), Length - 1}; }

 private:
  enum class Place { Outside, InData, InCrc };

  JanusType TakeByte(uint8_t byte);
  JanusType Begin(bool crc32);
  JanusType Store(uint8_t byte);

  Place State = Place::Outside;
  bool AfterDle = false;
  bool UseCrc32 = false;
  int CrcBytesDue = 0;
  uint32_t ReceivedCrc = 0;
  size_t Length = 0;
  std::array<char, 2056> Buffer{};
};

// The numbers in packets are 32 bits wide, least significant byte first.
constexpr size_t JanusNumberSize = 4;
[[nodiscard]] std::string JanusNumber(uint32_t value);
// The number that `data` begins with; nothing when it is too short.
[[nodiscard]] std::optional<uint32_t> LeadingJanusNumber(std::string_view data);
