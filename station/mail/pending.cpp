/*
 * Adds exported echomail to one packet for each link and keeps the packets open between messages.
 * PrepareForExport shapes the text once, and Add then puts the same packed form into each link's
 * packet, which PacketFor finds or opens. The mail processing lock is taken at construction, and
 * without it no packet opens. Flush also answers for packets that were closed earlier to make
 * room.
 */
#include "station/mail/pending.h"

#include "common/version.h"
#include "mailstore/dupes.h"
#include "station/mail/run.h"
#include "vesk_api/support/text.h"

namespace {

// With the tosser's open bases this stays below the usual limit of 1024 descriptors.
constexpr size_t MaxOpenPackets = 200;

void ReplaceTearline(TTextLines &lines, const TConfig &config) {
  std::string *line = lines.Last();
  while (line && !line->starts_with("---")) line = lines.Previous();
  if (!line) return;
  *line = Format("--- %s", config.Tearline);
  // The setting went in as an argument, so a % in it was not taken for a format, and its %1 is
  // filled in here.
  strsrep(*line, "%1", SystemVersion);
}

// Some bases show a message's stored addresses so. In a packet they would overrule those of this hop.
bool IsAddressKludge(std::string_view line) {
  return IsKludge(line) &&
         (line.starts_with(FmptPrefix) || line.starts_with(ToptPrefix) || line.starts_with(IntlPrefix));
}

}  // namespace

void PrepareForExport(TMailStore &message, TEchoTrail &trail, const MESSAGE &area, const ADDR &ours,
                      const TConfig &config) {
  TTextLines &lines = message.Text;
  if (message.Local && config.ReplaceTearline) ReplaceTearline(lines, config);
  lines.RemoveIf(IsAddressKludge);
  if (const std::string *first = lines.First(); first && first->empty()) lines.Remove();
  lines.InsertBefore(std::string(AreaPrefix).append(area.EchoTag));

  trail.AddToBoth(ours);
  trail.AppendForExport(lines, config.PointFakeNet);
}

bool OpenOutgoingPacket(PACKET &packet, std::string_view path, const ADDR &from, const ADDR &to, TNodes &nodes,
                        const TConfig &config) {
  packet.FromAddress = AddressNumbers(from);
  packet.ToAddress = AddressNumbers(to);
  packet.Password = FindNode(nodes, to, config) ? nodes.OutPacketPwd.View() : "";
  return packet.Open(path, false);
}

TPendingPackets::TPendingPackets(const TConfig &config)
    : Cfg(config), Lock(LockMailProcessing(config)), Nodes(config.Nodelist) {}

PACKET *TPendingPackets::PacketFor(const ADDR &link, const MESSAGE &area) {
  const uint64_t key = AddressKey(link);
  if (const auto open = Packets.find(key); open != Packets.end()) return &open->second;
  if (!Lock) return nullptr;

  if (Packets.size() >= MaxOpenPackets) {
    const auto any = Packets.begin();
    // The packet is gone after this, so a failed write is remembered for the next Flush. The
    // link's next message opens the file again and appends to it.
    if (!any->second.Flush()) WriteFailed = true;
    Packets.erase(any);
  }
  PACKET &packet = Packets[key];
  const std::string path = OutboundOf(Cfg).NodeFile(link, PendingExtension);
  if (!OpenOutgoingPacket(packet, path, OurAddressIn(area, link.Zone, Cfg), link, Nodes, Cfg)) {
    // Left in the map, it would be taken for an open packet next time.
    Packets.erase(key);
    return nullptr;
  }
  packet.BeginBatch();
  return &packet;
}

bool TPendingPackets::Open(const ADDR &link, const MESSAGE &area) { return PacketFor(link, area) != nullptr; }

bool TPendingPackets::HeldLately(const ADDR &link, const TMailStore &message) {
  if (LookingBack == 0) return false;
  const auto [known, first] = Lately.try_emplace(AddressKey(link));
  if (first) {
    std::deque<uint32_t> last;
    PACKET packet;
    if (packet.OpenToRead(OutboundOf(Cfg).NodeFile(link, PendingExtension))) {
      // Keeps a sliding window: with a count of 2, a packet of three messages leaves the second
      // and the third.
      for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) {
        last.push_back(TDupes::GetEID(&packet));
        if (last.size() > LookingBack) last.pop_front();
      }
    }
    known->second.insert(last.begin(), last.end());
  }
  return known->second.contains(TDupes::GetEID(&message));
}

bool TPendingPackets::Add(const ADDR &link, const MESSAGE &area, const TMailStore &message,
                          const TPackedEchoMail &packed) {
  PACKET *packet = PacketFor(link, area);
  if (!packet) return false;
  // Has to come before AddPacked: the first check for a link reads its packet, and a message added
  // just now would be found there. One that is held already counts as accepted.
  if (HeldLately(link, message)) return true;
  return packet->AddPacked(packed, {STOREDADDR::From(OurAddressIn(area, link.Zone, Cfg)), STOREDADDR::From(link)});
}

bool TPendingPackets::Flush() {
  bool written = !std::exchange(WriteFailed, false);
  // The call to Flush stands first, so one failure does not keep the other packets from being
  // written.
  for (auto &[key, packet] : Packets) written = packet.Flush() && written;
  return written;
}
