/*
 * Carries pending packets into bundles as the rules of a route file ask. Pack first finishes what
 * an earlier run left, then works through the rules: Select turns an address pattern into systems
 * with a file on disk, and Bundle takes their packets and gives them to the batch. Taking a packet
 * writes a note and then renames it, so the notes tell a later run what was on its way and to
 * whom. Callbacks from the batch put packets back or set Stranded, which decides whether the notes
 * file is kept.
 */
#include "station/mail/router.h"

#include <algorithm>
#include <set>

#include "mailstore/msgid.h"
#include "station/mail/outbound_bundle.h"
#include "station/mail/pending.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view PackingLine = "#Packing mail for %s (%lu bytes)";

// A word that is not crash, direct or normal means hold, and so does an empty one.
char FlavourNamed(std::string_view word) {
  if (EqualsNoCase(word, "crash")) return FlavourCrash;
  if (EqualsNoCase(word, "direct")) return FlavourDirect;
  return EqualsNoCase(word, "normal") ? FlavourNormal : FlavourHold;
}

// The words that are addresses, each completed from the one before.
std::vector<ADDR> ReadAddresses(std::string_view words, ADDR before, NodeLeftOut nodeLeftOut) {
  std::vector<ADDR> addresses;
  for (std::string_view word : SplitWords(words)) {
    word = word.substr(0, word.find('@'));
    // "2:5020/100.3@net" has lost its "@net" by now, and splits into "2:5020/100" for the node and
    // ".3" for the point.
    const std::string_view nodePart = word.substr(0, word.find('.'));
    TAddress node, point;
    node.Parse(nodePart);
    point.Parse(word.substr(nodePart.size()));
    ADDR address{node.Zone, node.Net, node.Node, point.Point};
    // A zero key passes only when the word ends in a digit. The blank stands in for an empty word,
    // which has no last character to read.
    if (AddressKey(address) == 0 && !IsDigit(word.empty() ? ' ' : word.back())) continue;

    addresses.push_back(before = CompleteFrom(before, address, word, nodeLeftOut));
  }
  return addresses;
}

// The numbers of the files in a directory that are named by eight hexadecimal digits and the extension.
std::vector<uint32_t> NumberedFiles(const std::string &directory, std::string_view extension) {
  std::vector<uint32_t> numbers;
  for (const std::string &name : ListDirectory(directory)) {
    const auto number = ParseNumber(WithoutExtension(name), 16);
    // Formatting the number again refuses its other spellings: "64000a.pnt" parses too, but only
    // "0064000a.pnt" compares equal.
    if (number && name == Format("%08x.%s", *number, extension)) numbers.push_back(*number);
  }
  return numbers;
}

// Why a packet has left its pending name. It is noted first, so that a later run can finish what a killed one began.
struct [[gnu::packed]] TPackingNote {
  uint32_t Serial;  // the packet's name
  STOREDADDR Receiver;
  char Flavour;
};
static_assert(sizeof(TPackingNote) == 13);

std::string NotesPath(const TOutboundTree &outbound) {
  return Format("%s%spacking", outbound.Path, HousekeepingPrefix);
}

ADDR ReceiverOf(const TPackingNote &note) {
  return {note.Receiver.Zone, note.Receiver.Net, note.Receiver.Node, note.Receiver.Point};
}

// The note alone gives the path, so a later run can find the packet: serial 0x1a2b is
// "00001a2b.pkt" in the receiver's directory.
std::string PacketPath(const TPackingNote &note, const TOutboundTree &outbound) {
  return Format("%s%08lx.pkt", outbound.Directory(ReceiverOf(note)), note.Serial);
}

// A pending packet on its way into a bundle.
struct TTakenPacket {
  std::string PendingPath;
  std::string Path;
  PKTHDR Header;  // as it was while pending
};

std::optional<PKTHDR> ReadPacketHeader(const std::string &path) {
  TFile file;
  PKTHDR header{};
  return file.Open(path, FileMode::Update) && file.ReadAt(0, header) ? std::optional(header) : std::nullopt;
}

bool WritePacketHeader(const std::string &path, const PKTHDR &header) {
  TFile file;
  return file.Open(path, FileMode::Update) && file.WriteAt(0, BytesOf(header));
}

bool Readdress(const std::string &path, const ADDR &hub, std::string_view password) {
  auto header = ReadPacketHeader(path);
  if (!header) return false;
  header->DestZone = header->QDestZone = hub.Zone;
  header->DestNet = hub.Net;
  header->DestNode = hub.Node;
  header->DestPoint = hub.Point;
  header->Password = password;
  return WritePacketHeader(path, *header);
}

// The name must be new to the bundle and to the receiver as well, and neither can be seen in the directory.
std::optional<TTakenPacket> Take(const std::string &pending, const ADDR &receiver, char flavour,
                                 const TConfig &config) {
  const auto header = ReadPacketHeader(pending);
  if (!header) return std::nullopt;
  if (PACKET packet; packet.Open(pending, false)) packet.Trim();

  const TOutboundTree outbound = OutboundOf(config);
  TPackingNote note{.Receiver = {receiver.Zone, receiver.Net, receiver.Node, receiver.Point}, .Flavour = flavour};
  std::string path;
  do {
    note.Serial = NextMsgIdSerial(config.SystemPath);
    path = PacketPath(note, outbound);
  } while (FileExists(path));

  TRecordFile<TPackingNote> notes;
  // The note must be written before the rename, or a kill between them would leave a packet that
  // nothing points to. If the rename fails, FinishEarlierPacking passes over the note, as it finds
  // no file.
  if (!notes.Open(NotesPath(outbound), FileMode::Create) || !notes.Append(note) || !RenameToNew(pending, path)) {
    return std::nullopt;
  }
  return TTakenPacket{pending, path, *header};
}

// The header goes back before the name does, so that no packet stands as pending with another
// receiver's address and password.
bool PutBack(const TTakenPacket &packet) {
  return WritePacketHeader(packet.Path, packet.Header) && RenameToNew(packet.Path, packet.PendingPath);
}

}  // namespace

// Members are initialised in the order of their declaration: Batch before Run, and Cfg before
// Outbound and Nodes, which are made from it.
TRouter::TRouter(const TMailRun &run)
    : Batch(run), Run(Batch.Run()), Cfg(*run.Cfg), Outbound(OutboundOf(Cfg)), Nodes(Cfg.Nodelist) {}

void TRouter::Pack(std::string_view path) {
  Run.Note(":Pack outbound mail (%s)", path);
  if (!TPacker(Cfg.SystemPath).First()) {
    Run.Note("!No compressor(s) defined");
    return;
  }

  FinishEarlierPacking();
  const std::string rules = ReadFile(path).value_or("");
  int lineNumber = 0;
  for (std::string_view line : SplitLines(rules)) {
    lineNumber++;
    const std::string_view word = TakeWord(line);
    const std::string keyword = ToLower(word);
    if (keyword == "send-to" || keyword == "send") {
      SendTo(line);
    } else if (keyword == "route-to" || keyword == "route") {
      RouteTo(line);
    } else if (keyword == "change") {
      Change(line);
    } else if (!keyword.empty() && !keyword.starts_with(';') && !keyword.starts_with('%')) {
      Run.Note("!Unknown keyword '%s' on line #%d", word, lineNumber);
    }
  }
  // Finish comes before the test, as the callbacks of failed bundles set Stranded.
  Batch.Finish();
  if (!Stranded) RemoveFile(NotesPath(Outbound));
}

// A packet that is in the bundle already only replaces itself there.
void TRouter::FinishEarlierPacking() {
  const auto notes = LoadRecordsOrNone<TPackingNote>(NotesPath(Outbound));
  // Notes that cannot be read count as stranded, so that Pack does not remove them.
  Stranded = !notes;
  if (!notes) return;
  for (const TPackingNote &note : *notes) {
    const std::string path = PacketPath(note, Outbound);
    const auto info = FileInfo(path);
    // Without a file, the packet was bundled, put back or never renamed.
    if (!info) continue;
    const ADDR receiver = ReceiverOf(note);
    Run.Note(PackingLine, AddressText(receiver), info->Size);
    auto bundle = FreeBundle(receiver, note.Flavour);
    // The earlier run may have been cut off between the rename and this step; doing it a second
    // time changes nothing.
    if (!Readdress(path, receiver, PasswordFor(receiver)) || bundle->Path().empty()) {
      Stranded = true;
      continue;
    }
    // The note does not tell which system the packet was pending for, so after a failure it keeps
    // its serial name for the next run.
    Batch.Add(std::move(bundle), {path}, [this] { Stranded = true; });
  }
}

std::unique_ptr<TOutboundBundle> TRouter::FreeBundle(const ADDR &receiver, char flavour) {
  // Checked by receiver before the new bundle is set up, and by path afterwards, as only the new
  // object tells its path.
  if (Batch.Has(receiver)) Batch.Finish();
  auto bundle = std::make_unique<TOutboundBundle>(Run, receiver, flavour);
  if (Batch.Has(bundle->Path())) Batch.Finish();
  return bundle;
}

void TRouter::SendTo(std::string_view words) {
  const char flavour = FlavourNamed(TakeWord(words));
  for (const ADDR &pattern : ReadAddresses(words, Cfg.Addresses.Main(), NodeLeftOut::CarriesOver)) {
    // Each pattern looks at the disk anew: a system that an earlier one bundled has no pending
    // file left, unless its packet was put back.
    for (const ADDR &system : Select(pattern, PendingExtension)) {
      Bundle({system}, system, Format("%u:%u/%u.%u", system.Zone, system.Net, system.Node, system.Point), flavour);
    }
  }
}

void TRouter::RouteTo(std::string_view words) {
  const char flavour = FlavourNamed(TakeWord(words));
  const std::vector<ADDR> patterns = ReadAddresses(words, Cfg.Addresses.Main(), NodeLeftOut::IsZero);
  if (patterns.empty()) return;
  // The hub is also the first pattern of the loop below, so its own pending packet joins the
  // bundle.
  const ADDR &hub = patterns.front();
  if (hub.Node == AddressWildcard || hub.Point == AddressWildcard) {
    Run.Note("!The hub of a route must be one system: %s", Trim(words));
    return;
  }

  std::vector<ADDR> systems;
  std::set<uint64_t> chosen;
  for (const ADDR &pattern : patterns) {
    for (const ADDR &system : Select(pattern, PendingExtension)) {
      // No packet is taken until all systems are chosen, so overlaps must go here: "2:5020/100
      // 2:5020/all" can give node 100 twice, and a second Take would find nothing.
      if (chosen.insert(AddressKey(system)).second) systems.push_back(system);
    }
  }
  if (!systems.empty()) Bundle(systems, hub, AddressText(hub), flavour);
}

void TRouter::Change(std::string_view words) {
  const std::string_view fromWord = TakeWord(words);
  const std::string_view toWord = TakeWord(words);
  const char from = FlavourNamed(fromWord);
  for (const ADDR &pattern : ReadAddresses(words, Cfg.Addresses.Main(), NodeLeftOut::CarriesOver)) {
    for (const ADDR &system : Select(pattern, Format("%clo", from))) {
      Run.Note(":Changing %s from %s to %s", AddressText(system), ToUpper(fromWord), ToUpper(toWord));
      const std::string target = Outbound.FlowFile(system, FlavourNamed(toWord));
      if (!MergeFlowFile(Outbound.FlowFile(system, from), target)) Run.Note("!Cannot write %s", target);
    }
  }
}

// A pending packet carries the password of the system it was made for, which no other system may read.
std::string TRouter::PasswordFor(const ADDR &receiver) {
  return FindNode(Nodes, receiver, Cfg) ? std::string(Nodes.OutPacketPwd.View()) : std::string();
}

std::vector<ADDR> TRouter::Select(const ADDR &pattern, std::string_view extension) const {
  const bool allPoints = pattern.Point == AddressWildcard;
  std::vector<ADDR> nodes;
  if (pattern.Node != AddressWildcard && pattern.Net != AddressWildcard) {
    nodes.push_back(pattern);
  } else {
    const std::string zoneDirectory = Outbound.Directory({.Zone = pattern.Zone});
    // A pattern that asks for points needs the nodes that have a "pnt" directory, whether or not
    // the node has a file of its own.
    for (const uint32_t number : NumberedFiles(zoneDirectory, pattern.Point != 0 ? "pnt" : extension)) {
      // The upper half of the number is the net, the lower the node: 139c0064 is net 5020, node
      // 100.
      const ADDR node{pattern.Zone, static_cast<uint16_t>(number >> 16), static_cast<uint16_t>(number), pattern.Point};
      if (pattern.Net == AddressWildcard || pattern.Net == node.Net) nodes.push_back(node);
    }
  }

  std::vector<ADDR> systems;
  for (const ADDR &node : nodes) {
    if (!allPoints) {
      if (IsRegularFile(Outbound.NodeFile(node, extension))) systems.push_back(node);
      continue;
    }
    for (const uint32_t point : NumberedFiles(Outbound.Directory(node), extension)) {
      // A number above 65535 would be cut by the cast: 00010001 would become point 1.
      if (point != 0 && point <= UINT16_MAX) systems.push_back({node.Zone, node.Net, node.Node, uint16_t(point)});
    }
  }
  return systems;
}

void TRouter::Bundle(const std::vector<ADDR> &systems, const ADDR &receiver, std::string_view receiverText,
                     char flavour) {
  auto bundle = FreeBundle(receiver, flavour);
  if (bundle->Path().empty()) return;
  const std::string password = PasswordFor(receiver);

  std::vector<TTakenPacket> taken;
  std::vector<std::string> paths;
  uint64_t bytes = 0;
  bool ready = true;
  for (const ADDR &system : systems) {
    const std::string pending = Outbound.NodeFile(system, PendingExtension);
    const auto packet = Take(pending, receiver, flavour, Cfg);
    if (!packet) {
      Run.Note("!Cannot open packet %s", pending);
      continue;
    }
    // After one failure `ready` stays false, and all that was taken goes back instead of being
    // bundled in part. A packet made for the receiver itself keeps its header.
    if (!SameAddress(system, receiver)) ready = ready && Readdress(packet->Path, receiver, password);
    taken.push_back(*packet);
    paths.push_back(packet->Path);
    bytes += FileInfo(packet->Path).value_or(TFileInfo{}).Size;
  }
  if (taken.empty()) return;

  Run.Note(PackingLine, receiverText, bytes);
  // The callback owns the list, since the batch may call it after this method has returned;
  // `taken` is empty from here on.
  const auto putBack = [this, taken = std::move(taken)] {
    for (const TTakenPacket &packet : taken) {
      if (PutBack(packet)) continue;
      Run.Note("!Cannot rename %s", packet.Path);
      Stranded = true;
    }
  };
  if (ready) {
    Batch.Add(std::move(bundle), std::move(paths), putBack);
  } else {
    putBack();
  }
}
