#include "bbs/transfer/janus_packets.h"

#include <algorithm>

#include "bbs/transfer/link.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/file.h"

namespace {

constexpr char StartCrc16 = '!';
constexpr char StartCrc32 = '#';
constexpr char EndOfData = '"';
constexpr uint8_t StuffingBit = 0x40;

constexpr auto MayNeedStuffing = [] {
  std::array<bool, 256> table{};
  table[DLE] = table[XON] = table[XOFF] = table['\r'] = true;
  return table;
}();

int CrcSize(bool crc32) { return crc32 ? 4 : 2; }

uint32_t PacketCrc(bool crc32, std::string_view data, char type) {
  return crc32 ? Crc32(type, StringCrc32(data)) : Crc16(type, StringCrc16(data));
}

void AppendStuffed(std::string &packet, std::string_view bytes) {
  size_t length = packet.size();
  packet.resize(length + 2 * bytes.size());
  char *const line = packet.data();
  for (char byte : bytes) {
    if (MayNeedStuffing[uint8_t(byte)] && (byte != '\r' || line[length - 1] == '@')) {
      line[length++] = DLE;
      byte ^= StuffingBit;
    }
    line[length++] = byte;
  }
  packet.resize(length);
}

}  // namespace

std::string EncodeJanusPacket(JanusType type, std::string_view data) {
  const bool crc32 = type != JanusType::FileName;
  std::string packet = {DLE, crc32 ? StartCrc32 : StartCrc16};
  AppendStuffed(packet, data);
  packet += {char(type), DLE, EndOfData};
  const uint32_t crc = PacketCrc(crc32, data, char(type));
  const char crcBytes[] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  AppendStuffed(packet, {std::end(crcBytes) - CrcSize(crc32), std::end(crcBytes)});
  return packet;
}

JanusType TJanusDecoder::Take(std::string_view &bytes) {
  JanusType type = JanusType::None;
  while (type == JanusType::None && !bytes.empty()) {
    // Most bytes stand for themselves, and are copied in runs.
    const bool plain = State == Place::InData && !AfterDle;
    const size_t run =
        plain ? bytes.copy(Buffer.data() + Length, std::min(bytes.find(DLE), Buffer.size() - Length)) : 0;
    Length += run;
    if (run == 0) type = TakeByte(bytes.front());
    bytes.remove_prefix(std::max<size_t>(run, 1));
  }
  return type;
}

JanusType TJanusDecoder::TakeByte(uint8_t byte) {
  // No packet holds two DLEs in a row, so after noise the second one may well begin a packet.
  if (byte == DLE) {
    AfterDle = true;
    return JanusType::None;
  }
  if (!AfterDle) return Store(byte);
  AfterDle = false;
  if (byte == StartCrc16 || byte == StartCrc32) return Begin(byte == StartCrc32);
  if (byte != EndOfData) return Store(byte ^ StuffingBit);
  if (State == Place::InData) State = Place::InCrc;
  return JanusType::None;
}

JanusType TJanusDecoder::Begin(bool crc32) {
  const bool interrupted = State != Place::Outside;
  State = Place::InData;
  UseCrc32 = crc32;
  CrcBytesDue = CrcSize(crc32);
  ReceivedCrc = 0;
  Length = 0;
  return interrupted ? JanusType::Bad : JanusType::None;
}

JanusType TJanusDecoder::Store(uint8_t byte) {
  if (State == Place::Outside) return JanusType::None;
  if (State == Place::InData && Length < Buffer.size()) {
    Buffer[Length++] = char(byte);
    return JanusType::None;
  }
  const bool overrun = State == Place::InData;
  ReceivedCrc = ReceivedCrc << 8 | byte;
  if (!overrun && --CrcBytesDue > 0) return JanusType::None;

  State = Place::Outside;
  if (overrun || Length == 0) return JanusType::Bad;
  const char type = Buffer[Length - 1];
  return ReceivedCrc == PacketCrc(UseCrc32, Data(), type) ? JanusType(type) : JanusType::Bad;
}

std::string JanusNumber(uint32_t value) { return std::string(BytesOf(value)); }

std::optional<uint32_t> LeadingJanusNumber(std::string_view data) {
  if (data.size() < JanusNumberSize) return std::nullopt;
  return RecordFrom<uint32_t>(data);
}
