#include "bbs/transfer/zmodem_frames.h"

#include <algorithm>

#include "vesk_api/support/crc.h"

namespace {

constexpr uint8_t ZPAD = '*';
constexpr uint8_t ZDLE = CAN;
constexpr uint8_t ZBIN = 'A';
constexpr uint8_t ZHEX = 'B';
constexpr uint8_t ZBIN32 = 'C';
constexpr uint8_t ZRUB0 = 'l';  // stands for 0x7F
constexpr uint8_t ZRUB1 = 'm';  // stands for 0xFF
constexpr uint8_t Rubout = 0x7F;
constexpr uint8_t ParityBit = 0x80;
constexpr uint8_t EscapeBit = 0x40;
constexpr uint8_t PrintableBits = 0x60;  // both clear in a control character

// Whether a byte after a ZDLE stands for the byte with EscapeBit flipped.
constexpr bool IsStandIn(int byte) { return (byte & PrintableBits) == EscapeBit; }

constexpr int GarbageLimit = 2400;
constexpr int CansToCancel = 5;
constexpr int64_t LineEndPatience = Seconds(1) / 5;

// What reading yields beside a byte and `NoByte`.
constexpr int SubpacketEnd = 0x100;  // plus the end letter
constexpr int GotCancel = -2;
constexpr int BadByte = -3;

constexpr size_t HeaderSize = 5;

// Bytes sent between two looks for input on the device.
constexpr size_t LookInterval = 4096;

std::string Pack(ZType type, uint32_t position) { return char(type) + std::string(BytesOf(position)); }
ZHeader Unpack(std::string_view bytes) { return {ZType(uint8_t(bytes[0])), RecordFrom<uint32_t>(bytes.substr(1))}; }

// The CRC as it goes on the line.
std::string CheckOf(bool crc32, std::string_view bytes, std::string_view endLetter = {}) {
  if (crc32) return std::string(BytesOf(~StringCrc32(endLetter, StringCrc32(bytes))));
  return Crc16Bytes(StringCrc16(endLetter, StringCrc16(bytes)));
}

enum class Escape : uint8_t { Never, Always, AfterAtSign, AsRubout };
using EscapeTable = std::array<Escape, 256>;

constexpr EscapeTable MakeEscapeTable(bool controls, bool telnet) {
  EscapeTable table{};
  // "@" and CR is the command prefix of some packet networks.
  table['\r'] = table['\r' | ParityBit] = Escape::AfterAtSign;
  for (const uint8_t byte : {DLE, XON, XOFF}) table[byte] = table[byte | ParityBit] = Escape::Always;
  table[ZDLE] = Escape::Always;
  for (size_t byte = 0; controls && byte < table.size(); ++byte) {
    if ((byte & PrintableBits) == 0) table[byte] = Escape::Always;
  }
  if (telnet) table[Rubout] = table[Rubout | ParityBit] = Escape::AsRubout;
  return table;
}

constexpr EscapeTable EscapeTables[2][2] = {{MakeEscapeTable(false, false), MakeEscapeTable(false, true)},
                                            {MakeEscapeTable(true, false), MakeEscapeTable(true, true)}};

constexpr bool IsFlowControl(int byte) {
  const int character = byte & ~ParityBit;
  return character == XON || character == XOFF;
}

// `IsFlowControl` as a table, for the loop that takes data.
constexpr auto LineFlowControl = [] {
  std::array<bool, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = IsFlowControl(int(byte));
  return table;
}();

ZHeader NoHeader(int reason) { return {reason == GotCancel ? ZType::ZCAN : ZType::Garbled}; }
ZEnd NoSubpacket(int reason) { return reason == GotCancel ? ZEnd::Cancelled : ZEnd::Garbled; }

}  // namespace

// A copy for each run between escapes would cost more than the runs, which are short: one pass with a branch that is
// seldom taken.
size_t TZFrames::Escaped(std::string_view bytes, uint8_t *line) {
  const EscapeTable &table = EscapeTables[EscapeControls][Telnet];
  uint8_t *out = line;
  uint8_t last = LastSent;
  for (const char character : bytes) {
    auto byte = uint8_t(character);
    const Escape escape = table[byte];
    if (escape != Escape::Never && (escape != Escape::AfterAtSign || (last & ~ParityBit) == '@')) {
      *out++ = ZDLE;
      const uint8_t rubout = byte == Rubout ? ZRUB0 : ZRUB1;
      byte = escape == Escape::AsRubout ? rubout : byte ^ EscapeBit;
    }
    *out++ = last = byte;
  }
  LastSent = last;
  return out - line;
}

void TZFrames::ZSendLine(std::string_view bytes) {
  std::array<uint8_t, 2 * LargestSubpacket> line;
  Com->BufferBytes(line.data(), Escaped(bytes, line.data()));
}

void TZFrames::ZSendHexHeader(ZType type, uint32_t position) {
  ZSendOutgoing();
  if (AbortSession()) return;
  const std::string header = Pack(type, position);
  std::string text = {ZPAD, ZPAD, ZDLE, ZHEX};
  for (const uint8_t byte : header) text += Format("%02x", byte);
  text += Format("%04x\r\n", StringCrc16(header));
  if (type != ZType::ZFIN) text += char(XON);
  Send(text);
}

void TZFrames::ZSendBinaryHeader(ZType type, uint32_t position) {
  ZSendOutgoing();
  if (AbortSession()) return;
  const std::string header = Pack(type, position);
  for (const uint8_t byte : {ZPAD, ZDLE, UseCrc32 ? ZBIN32 : ZBIN}) Com->BufferByte(byte);
  ZSendLine(header);
  ZSendLine(CheckOf(UseCrc32, header));
  Com->UnbufferBytes();
}

// A write per subpacket of 1 KB costs the kernel more than the subpacket costs us; those that stream unanswered go
// together.
void TZFrames::ZSendData(std::string_view data, ZEnd end) {
  if (AbortSession()) return;
  const auto letter = char(end);
  uint8_t *const frame = Outgoing.data() + OutgoingBytes;
  size_t length = Escaped(data, frame);
  frame[length++] = ZDLE;
  frame[length++] = letter;
  length += Escaped(CheckOf(UseCrc32, data, {&letter, 1}), frame + length);
  OutgoingBytes += length;
  if (end != ZEnd::ZCRCG || !HoldSubpackets || OutgoingBytes >= WriteSize) ZSendOutgoing();
}

void TZFrames::ZSendOutgoing() {
  if (OutgoingBytes == 0 || AbortSession()) {
    OutgoingBytes = 0;
    return;
  }
  Com->UnbufferBytes();
  Com->SendBytes(Outgoing.data(), OutgoingBytes);
  SentSinceLook += OutgoingBytes;
  OutgoingBytes = 0;
}

int TZFrames::ZGetByte(int64_t patience) {
  for (int skipped = 0; skipped < GarbageLimit; ++skipped) {
    const int byte = TimedRead(patience);
    if (byte == NoByte) break;
    if (!IsFlowControl(byte)) return byte & ~ParityBit;
  }
  return NoByte;
}

int TZFrames::ZGetHex() {
  constexpr std::string_view Digits = "0123456789abcdef";
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    const size_t digit = Digits.find(char(ZGetByte(Timeout)));
    if (digit == std::string_view::npos) return BadByte;
    value = value * 16 + int(digit);
  }
  return value;
}

// XON and XOFF that arrive unescaped are the line's own and not data.
int TZFrames::ZDLRead() {
  for (int skipped = 0; skipped < GarbageLimit; ++skipped) {
    const int byte = TimedRead(Timeout);
    if (byte == ZDLE) return ReadEscaped();
    if (!IsFlowControl(byte)) return byte;
  }
  return BadByte;
}

int TZFrames::ReadEscaped() {
  int cans = 1;
  for (int skipped = 0; skipped < GarbageLimit; ++skipped) {
    const int byte = TimedRead(Timeout);
    if (byte == CAN && ++cans == CansToCancel) return GotCancel;
    if (byte == CAN || IsFlowControl(byte)) continue;
    if (byte >= int(ZEnd::ZCRCE) && byte <= int(ZEnd::ZCRCW)) return SubpacketEnd + byte;
    if (byte == ZRUB0) return Rubout;
    if (byte == ZRUB1) return Rubout | ParityBit;
    return IsStandIn(byte) ? byte ^ EscapeBit : BadByte;
  }
  return BadByte;
}

// Zero when the CRC that follows is right, else the reason.
int TZFrames::ReadCheck(std::string_view expected) {
  bool matches = true;
  for (const uint8_t wanted : expected) {
    const int byte = ZDLRead();
    if (byte < 0) return byte;
    matches = matches && byte == wanted;
  }
  return matches ? 0 : BadByte;
}

ZHeader TZFrames::ZReceiveHexHeader() {
  std::string bytes(HeaderSize + sizeof(uint16_t), '\0');
  for (char &byte : bytes) {
    const int value = ZGetHex();
    if (value < 0) return NoHeader(value);
    byte = char(value);
  }
  if (StringCrc16(bytes) != 0) return NoHeader(BadByte);
  if ((TimedRead(LineEndPatience) & ~ParityBit) == '\r') TimedRead(LineEndPatience);
  return Unpack(bytes);
}

ZHeader TZFrames::ZReceiveBinaryHeader() {
  std::string bytes(HeaderSize, '\0');
  for (char &byte : bytes) {
    const int value = ZDLRead();
    if (value < 0 || value >= SubpacketEnd) return NoHeader(value);
    byte = char(value);
  }
  const int fault = ReadCheck(CheckOf(RxCrc32, bytes));
  return fault == 0 ? Unpack(bytes) : NoHeader(fault);
}

ZHeader TZFrames::ZGetHeader(int64_t patience) {
  ZSendOutgoing();
  int cans = 0;
  int previous = NoByte;
  int beforePrevious = NoByte;
  // The limit stretches a little so as not to cut a header that has begun in two.
  for (int seen = 0; seen < GarbageLimit + (previous == ZPAD || previous == ZDLE ? CansToCancel : 0); ++seen) {
    const int byte = ZGetByte(patience);
    if (byte == NoByte) return {AbortSession() ? ZType::Stopped : ZType::Silence};
    if (beforePrevious == ZPAD && previous == ZDLE && (byte == ZHEX || byte == ZBIN || byte == ZBIN32)) {
      RxCrc32 = byte == ZBIN32;
      return byte == ZHEX ? ZReceiveHexHeader() : ZReceiveBinaryHeader();
    }
    cans = byte == CAN ? cans + 1 : 0;
    if (cans == CansToCancel) return {ZType::ZCAN};
    beforePrevious = previous;
    previous = byte;
  }
  return {ZType::Noise};
}

// Input that arrives while the device is full is taken by the write that waits; on a fast line the reverse channel is
// quiet, and a look into the device after each subpacket would cost as much as the subpacket.
bool TZFrames::HeaderWaiting() {
  if (Com->RxBytes == 0 && SentSinceLook < LookInterval) return false;
  SentSinceLook = 0;
  for (int garbage = 0; garbage < GarbageLimit && Com->BytesReady(); ++garbage) {
    const int character = Com->PeekBytes().front() & ~ParityBit;
    if (character == ZPAD || character == CAN) return true;
    Com->SkipBytes(1);
  }
  return false;
}

// Most bytes stand for themselves, and most others are a ZDLE and a stand-in: both are taken in one pass over the
// input that is held, which drops flow control without a branch. Whatever else follows a ZDLE (the end of the
// subpacket, a cancel, a stand-in yet to come) is left for `ZDLRead`.
void TZFrames::TakePlainBytes(size_t limit) {
  const std::string_view held = Com->PeekBytes();
  const char *in = held.data();
  const char *const end = in + held.size();
  char *out = DataBuffer.data() + RxCount;
  char *const full = DataBuffer.data() + limit;
  while (in != end && out != full) {
    const auto byte = uint8_t(*in++);
    if (byte != ZDLE) {
      *out = char(byte);
      out += LineFlowControl[byte] ? 0 : 1;
      continue;
    }
    if (in == end || !IsStandIn(*in)) {
      --in;
      break;
    }
    *out++ = char(*in++ ^ EscapeBit);
  }
  RxCount = out - DataBuffer.data();
  Com->SkipBytes(in - held.data());
}

ZEnd TZFrames::ZReceiveData(size_t limit) {
  RxCount = 0;
  int value = 0;
  while (true) {
    TakePlainBytes(limit);
    value = ZDLRead();
    if (value < 0 || value >= SubpacketEnd || RxCount == limit) break;
    DataBuffer[RxCount++] = char(value);
  }
  if (value < SubpacketEnd) return NoSubpacket(value);
  const auto letter = char(value - SubpacketEnd);
  const int fault = ReadCheck(CheckOf(RxCrc32, {DataBuffer.data(), RxCount}, {&letter, 1}));
  return fault == 0 ? ZEnd(letter) : NoSubpacket(fault);
}
