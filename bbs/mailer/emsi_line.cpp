// TDetect: the sequences and packets of EMSI and IEMSI on the line.
#include <algorithm>

#include "bbs/mailer/detect.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LengthDigits = 4;
constexpr int64_t SequencePatience = Seconds(10);

}  // namespace

// Reads what follows "**". A packet's length, body and CRC stay unread.
TDetect::Sequence TDetect::CheckEMSIPacket() {
  static constexpr struct {
    std::string_view Name;
    size_t CrcDigits;
    std::string_view Crc;  // empty when any will do
    Sequence Meaning;
  } Known[] = {
      {"INQ", 4, "C816", Sequence::Inq}, {"REQ", 4, "A77E", Sequence::Req}, {"NAK", 4, "EEC3", Sequence::Nak},
      {"ACK", 4, "", Sequence::Ack},     {"HBT", 4, "", Sequence::None},    {"ICI", 0, "", Sequence::Ici},
      {"DAT", 0, "", Sequence::Dat},
  };

  const TDeadline deadline = TimerSet(SequencePatience);
  int byte = '*';
  while (byte == '*' && !TimeUp(deadline)) byte = TimedRead();
  if (byte != 'E') return Sequence::None;
  for (const char expected : std::string_view("MSI_")) {
    if (TimedRead() != expected) return Sequence::None;
  }
  const std::string name = ReadText(3, deadline);
  for (const auto &known : Known) {
    if (!EqualsNoCase(name, known.Name)) continue;
    const std::string crc = ReadText(known.CrcDigits, deadline);
    return crc.size() == known.CrcDigits && crc.starts_with(known.Crc) ? known.Meaning : Sequence::None;
  }
  return Sequence::None;
}

// Passes over everything else. `None` when the time is up or the line is gone.
TDetect::Sequence TDetect::AwaitSequence(TDeadline deadline) {
  for (int previous = 0, byte; (byte = ReadBefore(deadline)) != NoByte; previous = byte) {
    if (byte != '*' || previous != '*') continue;
    if (const Sequence sequence = CheckEMSIPacket(); sequence != Sequence::None) return sequence;
    byte = 0;
  }
  return Sequence::None;
}

// Short when the line pauses for a second or the time is up.
std::string TDetect::ReadText(size_t size, TDeadline deadline) {
  std::string text;
  for (int byte; text.size() < size && !TimeUp(deadline) && (byte = TimedRead()) != NoByte;) text += char(byte);
  return text;
}

// Reads what follows a packet's name. A length that is no number makes a whole frame without a CRC.
TDetect::TEmsiFrame TDetect::ReadFrame(size_t crcDigits) {
  TEmsiFrame frame;
  frame.Length = ReadText(LengthDigits, TimerSet(SequencePatience));
  if (frame.Length.size() < LengthDigits) return frame;
  if (!std::ranges::all_of(frame.Length, IsHexDigit)) {
    frame.Whole = true;
    return frame;
  }

  // Twice the time that the line needs, so that a trickle cannot hold it.
  const int64_t length = LeadingNumber(frame.Length, 16);
  const TDeadline deadline = TimerSet(SequencePatience + Seconds(2 * length * 10 / UsableSpeed()));
  frame.Body = ReadText(length, deadline);
  if (std::ssize(frame.Body) < length) return frame;
  frame.Crc = ReadText(crcDigits, deadline);
  frame.Whole = frame.Crc.size() == crcDigits;
  if (frame.Whole) TimedRead();  // the CR
  return frame;
}

// Whatever arrives before the CRC has gone out is no answer to this packet.
void TDetect::SendFrame(std::string_view text, std::string_view crc) {
  Com->BufferBytes("**");
  Send(text);
  Com->ClearInbound();
  if (Com->BytesReady()) Com->ClearInbound();
  Send(Format("%s\r", crc));
}
