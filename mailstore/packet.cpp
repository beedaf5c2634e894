#include "mailstore/packet.h"

#include <algorithm>

namespace {

using Item = TPacketReader::Item;

constexpr int FirstYear = 1990;
constexpr size_t MaxLines = 1'000'000;

// A peer must not be able to make a message Local, or have it fetch one of our files as its attachment.
constexpr TFlagBit TrustedFlagBits[] = {{&TMessageFlags::Private, 0x0001}};

// An empty line takes one byte in a packet, and many times that in memory.
bool HasTooManyLines(std::string_view text) {
  return text.size() > MaxLines && static_cast<size_t>(std::ranges::count(text, '\r')) > MaxLines;
}

std::string WithDomain(STOREDADDR address, std::string_view domain) {
  return domain.empty() ? address.String() : address.String().append("@").append(domain);
}

// Takes an address kludge into `ends` and the header, and tells whether that has used the line up. An INTL for another
// addressee than the packed one (mail on its way to a zone gate) stays in the text.
bool TakeAddressKludge(std::string &line, TEnds &ends, TMessageHeader &header) {
  if (line.starts_with(FmptPrefix)) {
    ends.From.Point = KludgePoint(line);
    header.FromAddress = ends.From.String();
    return true;
  }
  if (line.starts_with(ToptPrefix)) {
    ends.To.Point = KludgePoint(line);
    header.ToAddress = ends.To.String();
    return true;
  }
  const auto intl = ParseIntl(line);
  if (!intl) return false;

  ends.From = {intl->From.Zone, intl->From.Net, intl->From.Node, ends.From.Point};
  ends.To.Zone = intl->To.Zone;
  if (!intl->To.SameNetAndNode(ends.To)) {
    line = IntlKludge(*intl);
    return false;
  }
  ends.Show(header);
  return true;
}

}  // namespace

PACKET::PACKET(std::string_view path) : PACKET() { (void)Open(path, true); }

PACKET::~PACKET() { PACKET::Close(); }

bool PACKET::Open(std::string_view path, bool scan) {
  Close();
  Scanned = scan;
  if (File.Open(path, FileMode::Create) && (File.Size() == 0 ? Create() : ReadPacketHeader())) return true;
  Close();
  return false;
}

bool PACKET::OpenToRead(std::string_view path, bool scan) {
  Close();
  Scanned = scan;
  if (File.Open(path, FileMode::Read) && ReadPacketHeader()) return true;
  Close();
  return false;
}

bool PACKET::Create() {
  const TPacketHeader header{.Ends = TEnds::Parse(FromAddress, ToAddress), .Password = Password, .Date = MDATE::Now()};
  if (!File.Extend(0, std::string(BytesOf(header.Encode())).append(PacketTerminator))) {
    RemoveFile(File.Path());
    return false;
  }
  Show(header);
  End = sizeof(PKTHDR);
  return true;
}

bool PACKET::ReadPacketHeader() {
  PKTHDR stored{};
  const auto header = Reader.RecordAt(0, stored) ? TPacketHeader::Decode(stored) : std::nullopt;
  if (!header) return false;
  Show(*header);
  if (Scanned) BuildIndex();
  return true;
}

void PACKET::Show(const TPacketHeader &header) {
  PacketEnds = header.Ends;
  FromAddress = WithDomain(header.Ends.From, header.FromDomain);
  ToAddress = WithDomain(header.Ends.To, header.ToDomain);
  Password = header.Password;
  Date = header.Date;
  Position = Following = sizeof(PKTHDR);
  DamageSeen = false;
}

// Behind damage it tries again after each NUL, since a message can only begin there.
void PACKET::BuildIndex() {
  for (std::optional<uint64_t> offset = sizeof(PKTHDR); offset;) {
    if (MessageFollows(*offset)) {
      Index.Add(TEntry{++LastNumber, *offset});
      const auto message = Reader.MessageAt(*offset);
      if (!message) break;
      offset = message->End;
    } else if (Reader.ItemAt(*offset) == Item::Junk) {
      offset = Reader.BehindNul(*offset + sizeof(PKTMSG));
    } else {
      return;
    }
  }
  DamageSeen = true;
}

void PACKET::Close() {
  WriteGathered();
  (void)File.Close();
  Reader.Reset();
  Index.Clear();
  End.reset();
  BatchStart.reset();
  Current = LastNumber = 0;
}

bool PACKET::Kill() {
  Gathered.clear();
  GatheredStarts.clear();
  Close();
  return RemoveFile(File.Path());
}

// Whether messages are reached through the index, which is up to date afterwards.
bool PACKET::Indexed() {
  WriteGathered();
  return Scanned || LastNumber != 0;
}

// Notes damage when it is neither a message nor the proper end.
bool PACKET::MessageFollows(uint64_t offset) {
  const Item item = Reader.ItemAt(offset);
  if (item == Item::Message) return true;
  if (item != Item::Terminator || !Reader.OnlyPaddingFrom(offset)) DamageSeen = true;
  return false;
}

// Places the index cursor, starting from where it stands, so that a walk costs nothing.
bool PACKET::MoveTo(uint32_t number) {
  if (Index.Empty()) return false;
  while (Index.Value()->Number < number && Index.Next()) {
  }
  while (Index.Value()->Number > number && Index.Previous()) {
  }
  return Index.Value()->Number == number;
}

// Every field of the header is set from the message, so only a failure needs the blank one.
std::optional<TPackedFields> PACKET::Load(uint32_t number, const TTextLines *filled) {
  if (filled != &Text) Text.Clear();
  const auto message = Find(number);
  if (!message) {
    NewHeader();
    return std::nullopt;
  }

  Following = message->End;
  Id = number;
  From = message->From;
  To = message->To;
  Subject = message->Subject;
  Written = MDATE::FromFidoText(message->Date, FirstYear);
  Arrived = ArrivalDate();
  Flags() = {};
  BitsToFlags(message->Header.Attribute, TrustedFlagBits, *this);
  NextReply = ReplyTo = 0;
  ShowAddresses(EndsOf(*message));
  return message;
}

std::optional<TPackedFields> PACKET::Find(uint32_t number) {
  if (Indexed()) {
    if (!MoveTo(number)) return std::nullopt;
    Position = Index.Value()->Offset;
  }
  if (!MessageFollows(Position)) return std::nullopt;
  auto message = Reader.MessageAt(Position);
  if (!message || HasTooManyLines(message->Text)) {
    DamageSeen = true;
    return std::nullopt;
  }
  return message;
}

// The messages of a packet mostly share their ends, and their texts need be made only once.
void PACKET::ShowAddresses(const TEnds &ends) {
  if (!Shown.Valid || ends != Shown.Ends) {
    Shown = {.Valid = true,
             .Ends = ends,
             .From = TFixedText<64>(ends.From.String()),
             .To = TFixedText<64>(ends.To.String())};
  }
  FromAddress = Shown.From;
  ToAddress = Shown.To;
}

// The local time changes only once a second, and converting it takes a lock.
MDATE PACKET::ArrivalDate() {
  if (const time_t now = Now(); now != Arrival.Time) Arrival = {now, MDATE::FromUnixTime(now)};
  return Arrival.Date;
}

TEnds PACKET::EndsOf(const TPackedFields &message) const {
  const bool echoMail = message.Text.starts_with(AreaPrefix);
  // Netmail may only be routed through the packet's ends, whose points then have nothing to do with it.
  const auto complete = [echoMail](STOREDADDR packet, uint16_t net, uint16_t node) {
    STOREDADDR address{packet.Zone, net, node, 0};
    if (echoMail || address.SameNetAndNode(packet)) address.Point = packet.Point;
    return address;
  };
  const PKTMSG &packed = message.Header;
  return {complete(PacketEnds.From, packed.OrigNet, packed.OrigNode),
          complete(PacketEnds.To, packed.DestNet, packed.DestNode)};
}

bool PACKET::ReadHeader(uint32_t number) { return Load(number).has_value(); }

// Reading a packet through one list reuses its lines' memory.
bool PACKET::Read(uint32_t number, TTextLines &lines, int width) {
  const auto message = Load(number, &lines);
  if (!message) {
    lines.Clear();
    return false;
  }
  Position = Following;

  TEnds ends = EndsOf(*message);
  TLineRefill refill(lines);
  TLineSplitter splitter(message->Text, TNuls::None);
  for (std::string_view text; splitter.Take(text);) {
    std::string &line = refill.Fill(text);
    if (!IsKludge(line) || !TakeAddressKludge(line, ends, *this)) refill.AddWrapped(width, TRemainder::Kept);
  }
  return true;
}

bool PACKET::Next(uint32_t &number) {
  if (Indexed()) {
    if (!Index.Next()) return false;
    number = Index.Value()->Number;
    return true;
  }
  Position = Following;
  if (DamageSeen || !MessageFollows(Position)) return false;
  Id = ++number;
  return true;
}

bool PACKET::Previous(uint32_t &number) {
  if (!Indexed() || !Index.Previous()) return false;
  number = Index.Value()->Number;
  return true;
}

uint32_t PACKET::Number() { return Indexed() ? Index.Elements() : 0; }

uint32_t PACKET::Lowest() { return Indexed() && Index.First() ? Index.Value()->Number : 0; }

uint32_t PACKET::Highest() { return Indexed() && Index.Last() ? Index.Value()->Number : 0; }

bool PACKET::Delete(uint32_t number) {
  if (!Indexed() || !MoveTo(number)) return false;
  Index.Remove();
  return true;
}
