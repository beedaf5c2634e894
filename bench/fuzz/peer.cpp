/*
 * Plays a scripted stranger to the system under test, and computes the checksums itself so that
 * mutated data still gets past the framing. Sleep drives it: when the system waits and the time in
 * Due has come, it takes the next piece, Say reads the letter, and Framed turns the rest into
 * bytes that are held for the system. The free functions at the end build pieces in the same
 * notation for seeds and dictionaries, so their letters must agree with those that Say and Framed
 * know.
 */
#include "bench/fuzz/peer.h"

#include "bbs/mailer/emsi_packet.h"
#include "bbs/mailer/hello.h"
#include "bbs/transfer/janus_packets.h"
#include "bbs/transfer/zmodem_frames.h"
#include "tests/support/channels.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int64_t Moment = 60;  // hundredths; longer than the quiet that ends a discarding of input
constexpr int64_t LastSilence = Seconds(12);
constexpr size_t LongestSilence = 130;  // seconds
constexpr size_t ShortBlock = 128, LongBlock = 1024;

// Borrows the sending code of TZFrames and catches its output on a scripted line, instead of
// building the frames a second time here.
struct TZFramer : TZFrames {
  std::string Frame(char kind, uint8_t lead, std::string_view rest) {
    TScriptedCom line;
    Com = &line;
    UseCrc32 = true;
    if (kind == 'h') ZSendHexHeader(ZType(lead), RecordFrom<uint32_t>(rest));
    if (kind == 'b') ZSendBinaryHeader(ZType(lead), RecordFrom<uint32_t>(rest));
    if (kind == 'd') ZSendData(rest, ZEnd(lead));
    return line.TakeSent();
  }
};

std::string WithCrc16(const std::string &bytes) {
  const uint16_t crc = StringCrc16(bytes);
  return bytes + char(crc >> 8) + char(crc);
}

// Data of up to 128 bytes makes a short block and more makes a long one, padded before the CRC is
// taken. The number is followed by its complement: 1 by 0xFE.
std::string XModemBlock(uint8_t number, std::string_view data) {
  const bool isLong = data.size() > ShortBlock;
  return std::string{char(isLong ? STX : SOH), char(number), char(~number)} +
         WithCrc16(Padded(data, isLong ? LongBlock : ShortBlock));
}

std::string Framed(char kind, std::string_view data) {
  const auto lead = RecordFrom<uint8_t>(data);
  // Skips the lead byte if there is one; empty data gives an empty rest and not a position past
  // the end.
  const std::string_view rest = data.substr(!data.empty());
  switch (kind) {
    case 'e': {
      const std::string text = EmsiPacketText("EMSI_DAT", data);
      return "**" + text + Format("%04X\r", StringCrc16(text));
    }
    case 'i': {
      const std::string text = EmsiPacketText("EMSI_ICI", data);
      return "**" + text + Format("%08lX\r", StringCrc32(text));
    }
    case 'y': return char(HelloStart) + WithCrc16(Padded(data, sizeof(HELLO)));
    case 'h':
    case 'b':
    case 'd': return TZFramer().Frame(kind, lead, rest);
    case 'j': return EncodeJanusPacket(JanusType(lead), rest);
    case 'x': return XModemBlock(lead, rest);
    // An unknown letter sends the rest raw, as r does, so changing the letter cannot make a piece
    // invalid.
    default: return std::string(data);
  }
}

std::string Header(char kind, ZType type, uint32_t position = 0) {
  return std::string{kind, char(type)} + Le32(position);
}

std::string Announcement(std::string_view name, std::string_view bytes) {
  return std::string(name) + '\0' + Format("%d 6315454216 0", bytes.size()) + '\0';
}

}  // namespace

void TFuzzPeer::Sleep(TDeadline deadline) {
  PollUntil({}, deadline);
  if (Pieces.empty() || !TimeUp(Due)) return;
  // A next piece that starts with a capital is sent in the same turn. An empty one ends the loop,
  // and is tested for first because it has no letter to look at.
  do {
    // Due is set before Say, because a silence piece replaces it with its own length. After the
    // last piece it decides how long Connected stays true.
    Due = TimerSet(Pieces.size() == 1 ? LastSilence : Moment);
    Say(Pieces.front());
    Pieces.pop_front();
  } while (!Pieces.empty() && !Pieces.front().empty() && Pieces.front()[0] != AsciiLower(Pieces.front()[0]));
}

void TFuzzPeer::Say(std::string_view piece) {
  if (piece.empty()) return;
  const char kind = AsciiLower(piece.front());
  if (kind == 'p') {
    // The letter counts too: "pause" is five bytes and gives five seconds.
    Due = TimerSet(Seconds(std::min(piece.size(), LongestSilence)));
  } else {
    Hold(Framed(kind, piece.substr(1)));
  }
}

TTexts ZModemSender(std::string_view name, std::string_view bytes) {
  const std::string first(bytes.substr(0, bytes.size() / 2)), second(bytes.substr(first.size()));
  return {Header('b', ZType::ZFILE),
          "Dk" + Announcement(name, bytes),
          Header('b', ZType::ZDATA),
          "Di" + first,
          "Dh" + second,
          Header('H', ZType::ZEOF, bytes.size()),
          Header('h', ZType::ZFIN),
          "rOO"};
}

TTexts ZModemReceiver(int files) {
  // For one file there are four pieces: ready, a request for position 0, ready again, and the end.
  const std::string ready = Header('h', ZType::ZRINIT, (ZFullDuplex | ZCanCrc32) << ZHeader::FlagsShift);
  TTexts pieces{ready};
  while (files-- > 0) pieces = pieces + TTexts{Header('h', ZType::ZRPOS), ready};
  return pieces + TTexts{Header('h', ZType::ZFIN)};
}

TTexts JanusPartner(std::string_view name, std::string_view bytes) {
  const std::string fromStart = "jB" + Le32(0) + '\xC0';
  return {"jA" + Announcement(name, bytes) + '\xC0',
          fromStart,
          "jC" + Le32(0).append(bytes),
          "jE",
          "jA" + std::string(2, '\0'),
          fromStart,
          "jG"};
}

TTexts XModemSender(std::string_view bytes) {
  TTexts pieces;
  for (size_t at = 0; at < bytes.size(); at += LongBlock) {
    // Numbers start at 1 and wrap after 255. From 2500 bytes come three blocks, the last with 452
    // bytes, which XModemBlock pads to 1024.
    pieces.push_back(std::string{'x', char(pieces.size() + 1)}.append(bytes.substr(at, LongBlock)));
  }
  return pieces + TTexts{"r\x04", "r\x04"};
}

TTexts FramingWords() {
  TTexts words{"\x18\x18\x18\x18\x18",
               "**\x18"  // NOLINT(bugprone-suspicious-missing-comma): the split ends the hex escape
               "B",
               "*\x18"
               "A",
               "\x10!",
               "\x10\"",
               "4294967295",
               ".req",
               ".pkt"};
  // The separator in front lets an inserted word open a new piece with that framing.
  for (const char *start : {"r", "p", "x", "Dh", "Di", "Dj", "Dk", "jA", "jB", "jC", "jD", "jF", "jH", "jI", "jJ"}) {
    words.push_back(std::string(Separator) + start);
  }
  for (int type = 0; type <= int(ZType::ZCOMMAND); type++) {
    words.push_back(std::string(Separator) + Header('b', ZType(type)).append(Separator));
  }
  return words;
}
