// The writing side of PACKET: messages are gathered in memory and appended in large writes, each write leaving a
// whole packet behind it.
#include "mailstore/packet.h"

namespace {

using Item = TPacketReader::Item;

constexpr size_t MaxNameLength = 35;
constexpr size_t GatherLimit = size_t{64} * 1024;

// What of the flags travels: the bits that a packer leaves as they are, and on echomail, which is everybody's, none.
// Sent, Received, Local, KillSent, Hold and the rest belong to the copy that a base keeps.
uint16_t WireAttribute(const TMessageFlags &flags, bool echoMail) {
  if (echoMail) return 0;
  const TMessageFlags wire{.Crash = flags.Crash,
                           .FileAttach = flags.FileAttach,
                           .Private = flags.Private,
                           .ReceiptRequest = flags.ReceiptRequest};
  return static_cast<uint16_t>(FlagsToBits(wire, FidoFlagBits));
}

void AppendNetMailText(const TTextLines &lines, TEnds ends, const TEnds &packet, std::string &bytes) {
  // The receiver will assume the packet's zones, which is also the best guess for an address that has none.
  if (ends.From.Zone == 0) ends.From.Zone = packet.From.Zone;
  if (ends.To.Zone == 0) ends.To.Zone = packet.To.Zone;
  const bool intl =
      ends.From.Zone != ends.To.Zone || ends.From.Zone != packet.From.Zone || ends.To.Zone != packet.To.Zone;

  JoinLines(AddressKludges(ends, intl), "\r", bytes);
  for (const std::string &line : lines) {
    const bool replaced =
        line.starts_with(FmptPrefix) || line.starts_with(ToptPrefix) || (intl && line.starts_with(IntlPrefix));
    if (!replaced) bytes.append(line).push_back('\r');
  }
}

// What follows the 14-byte header: the date (now, when the message has none), the names, the subject, and the text
// that `appendText` adds, with its NUL.
template <typename AppendText>
void AppendPackedFields(const TMessageHeader &header, std::string &bytes, AppendText appendText) {
  const MDATE written = header.Written.Year == 0 ? MDATE::Now() : header.Written;
  bytes.append(written.FidoText()).push_back('\0');
  bytes.append(header.To.View().substr(0, MaxNameLength)).push_back('\0');
  bytes.append(header.From.View().substr(0, MaxNameLength)).push_back('\0');
  bytes.append(header.Subject.View()).push_back('\0');

  const size_t textStart = bytes.size();
  appendText(bytes);
  // A NUL in a line would end the message, and let what follows pass for another one.
  for (size_t nul = textStart; (nul = bytes.find('\0', nul)) != std::string::npos;) bytes[nul] = ' ';
  bytes.push_back('\0');
}

}  // namespace

bool PACKET::Add(const TTextLines &lines) {
  if (!File.IsOpen()) return false;
  Gather(lines);
  return Accept();
}

TPackedEchoMail PACKET::PackEchoMail(const TMailStore &message) {
  TPackedEchoMail packed;
  AppendPackedFields(message, packed.Body, [&](std::string &bytes) { JoinLines(message.Text, "\r", bytes); });
  return packed;
}

bool PACKET::AddPacked(const TPackedEchoMail &message, const TEnds &ends) {
  if (!File.IsOpen()) return false;
  GatheredStarts.push_back(Gathered.size());
  Gathered += BytesOf(
      PKTMSG{PackedMessageType, ends.From.Node, ends.To.Node, ends.From.Net, ends.To.Net, WireAttribute({}, true), 0});
  Gathered += message.Body;
  return Accept();
}

bool PACKET::Accept() {
  if (!InBatch) return Flush();
  if (Gathered.size() >= GatherLimit) WriteGathered();
  return !WriteFailed;
}

void PACKET::Gather(const TTextLines &lines) {
  const TEnds ends{STOREDADDR::Take(FromAddress), STOREDADDR::Take(ToAddress)};
  if (Written.Year == 0) Written = MDATE::Now();
  const bool echoMail = !lines.Empty() && lines.begin()->starts_with(AreaPrefix);
  const uint16_t attribute = WireAttribute(*this, echoMail);

  GatheredStarts.push_back(Gathered.size());
  Gathered +=
      BytesOf(PKTMSG{PackedMessageType, ends.From.Node, ends.To.Node, ends.From.Net, ends.To.Net, attribute, 0});
  AppendPackedFields(*this, Gathered, [&](std::string &bytes) {
    if (echoMail) {
      JoinLines(lines, "\r", bytes);
    } else {
      AppendNetMailText(lines, ends, PacketEnds, bytes);
    }
  });
}

bool PACKET::Flush() {
  WriteGathered();
  if (WriteFailed) TakeBackBatch();
  BatchStart.reset();
  return !std::exchange(WriteFailed, false);
}

// What a batch wrote before one of its writes failed goes too, so that the whole batch can be written again and
// nothing of it arrives twice.
void PACKET::TakeBackBatch() {
  if (!BatchStart || !End || *End == BatchStart->End || File.Replaced()) return;
  if (!EndAt(BatchStart->End)) {
    End.reset();
    return;
  }
  for (; LastNumber > BatchStart->LastNumber && Index.Last(); LastNumber--) Index.Remove();
  Reader.Reset();
}

bool PACKET::EndBatch() {
  InBatch = false;
  return Flush();
}

void PACKET::WriteGathered() {
  if (Gathered.empty()) return;
  const size_t size = Gathered.size();
  const bool found = !File.Replaced() && FindEnd();
  if (found && !BatchStart) BatchStart = {*End, LastNumber};
  if (found && Append(Gathered.append(PacketTerminator))) {
    for (const size_t start : GatheredStarts) Index.Add(TEntry{++LastNumber, *End + start});
    *End += size;
  } else {
    WriteFailed = true;
  }
  Reader.Reset();
  Gathered.clear();
  GatheredStarts.clear();
}

// Sets End, and leaves the file ending in a terminator there. What a killed writer left behind it goes.
bool PACKET::FindEnd() {
  const uint64_t size = File.Size();
  if (End && size == *End + PacketTerminator.size()) return true;

  Reader.Reset();
  uint64_t offset = End && size > *End ? *End : sizeof(PKTHDR);
  while (Reader.ItemAt(offset) == Item::Message) {
    const auto message = Reader.MessageAt(offset);
    if (!message) break;
    offset = message->End;
  }
  if (size < sizeof(PKTHDR) || Reader.ItemAt(offset) == Item::Junk || Reader.Failed()) return false;
  return EndAt(offset);
}

// The terminator is written before the file is cut behind it, so the file is a whole packet at every moment.
bool PACKET::EndAt(uint64_t offset) {
  if (!File.WriteAt(offset, PacketTerminator) || !File.Truncate(offset + PacketTerminator.size())) return false;
  End = offset;
  return true;
}

// The old terminator is overwritten last, so the file is a whole packet at every moment.
bool PACKET::Append(std::string_view messages) {
  const size_t held = PacketTerminator.size();
  return File.Extend(*End + held, messages.substr(held)) && File.WriteAt(*End, messages.substr(0, held));
}
