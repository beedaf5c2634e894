// ZModem's framing. A frame is a header, for some types followed by data subpackets:
//
//   hex header      * * ZDLE B  type and four bytes, CRC-16, all as hex digits  CR LF XON
//   binary header   * ZDLE A    type, four bytes, CRC-16                        (C in place of A: CRC-32)
//   subpacket       data  ZDLE end-letter  CRC of the data and the letter
//
// In binary headers and subpackets a byte that the line might swallow travels as ZDLE and a stand-in.
#pragma once

#include <array>
#include <cstdint>

#include "bbs/transfer/link.h"

// The type of a header, or why none was read.
enum class ZType : int {
  Stopped = -3,  // carrier lost or stop requested
  Silence = -2,
  Garbled = -1,
  ZRQINIT = 0,
  ZRINIT = 1,
  ZSINIT = 2,
  ZACK = 3,
  ZFILE = 4,
  ZSKIP = 5,
  ZNAK = 6,
  ZABORT = 7,
  ZFIN = 8,
  ZRPOS = 9,
  ZDATA = 10,
  ZEOF = 11,
  ZCHALLENGE = 14,
  ZCOMPL = 15,
  ZCAN = 16,  // also five CAN bytes in a row
  ZFREECNT = 17,
  ZCOMMAND = 18,
  Noise = 256,  // a long run of bytes that hold no header
};

// How a subpacket ends, or why none was read.
enum class ZEnd : int {
  Cancelled = -2,
  Garbled = -1,
  ZCRCE = 'h',  // the frame ends
  ZCRCG = 'i',  // more follows
  ZCRCQ = 'j',  // more follows, ZACK wanted
  ZCRCW = 'k',  // the frame ends, ZACK wanted
};

struct ZHeader {
  ZType Type;
  uint32_t Position = 0;  // the four data bytes, least significant first

  [[nodiscard]] uint8_t Flags() const { return Position >> FlagsShift; }
  // True when the other side has given up or is gone.
  [[nodiscard]] bool EndsTransfer() const {
    return Type == ZType::ZCAN || Type == ZType::ZABORT || Type == ZType::ZFIN || Type == ZType::Stopped;
  }

  static constexpr int FlagsShift = 24;
};

// What a receiver says of itself in ZRINIT.
enum ZReceiverFlag : uint8_t {
  ZFullDuplex = 0x01,
  ZOverlappedIo = 0x02,
  ZCanCrc32 = 0x20,
  ZEscapeControls = 0x40,
};

class TZFrames : public TTransferLink {
 public:
  bool Telnet = false;  // also escape 0x7F and 0xFF

 protected:
  static constexpr size_t LargestSubpacket = 8192;
  static constexpr int64_t Timeout = Seconds(2);  // for each byte

  void ZSendHexHeader(ZType type, uint32_t position = 0);
  void ZSendBinaryHeader(ZType type, uint32_t position = 0);
  // Whatever was sent before goes first; only a ZCRCG subpacket may be held, as `HoldSubpackets` says.
  void ZSendData(std::string_view data, ZEnd end);
  // Writes the subpackets held, or drops them once the session is over.
  void ZSendOutgoing();

  // Searches for the next header, and gives up once the line has been silent for `patience`.
  [[nodiscard]] ZHeader ZGetHeader(int64_t patience = Timeout);
  // Passes over waiting input that cannot begin a header or a cancel; true when such a beginning is next. Never waits,
  // and looks into the device only after some kilobytes have been sent since the last look.
  [[nodiscard]] bool HeaderWaiting();
  // Reads one subpacket of the frame last announced into `DataBuffer`, and its length into `RxCount`.
  [[nodiscard]] ZEnd ZReceiveData(size_t limit = LargestSubpacket);

  bool UseCrc32 = false;        // for what this side sends
  bool HoldSubpackets = false;  // ZCRCG subpackets wait for others to go out in one write
  bool EscapeControls = false;  // the receiver wants every control character escaped
  size_t RxCount = 0;
  std::array<char, LargestSubpacket> DataBuffer{};

 private:
  // Writes `bytes` escaped into `line`, which has room for twice as many, and gives the length written.
  size_t Escaped(std::string_view bytes, uint8_t *line);
  void ZSendLine(std::string_view bytes);

  int ZGetByte(int64_t patience);
  int ZGetHex();
  int ZDLRead();
  int ReadEscaped();
  void TakePlainBytes(size_t limit);
  ZHeader ZReceiveHexHeader();
  ZHeader ZReceiveBinaryHeader();
  int ReadCheck(std::string_view expected);

  bool RxCrc32 = false;  // the frame being received carries CRC-32
  uint8_t LastSent = 0xFF;
  size_t SentSinceLook = 0;

  // Subpackets held for one write, and the room for them: they go once they fill `WriteSize`.
  static constexpr size_t WriteSize = 16 * 1024;
  static constexpr size_t LongestFrame = 2 * (LargestSubpacket + sizeof(uint32_t)) + 2;
  std::array<uint8_t, WriteSize + LongestFrame> Outgoing{};
  size_t OutgoingBytes = 0;
};
