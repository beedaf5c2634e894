#include "station/mail/tosser.h"

#include <algorithm>
#include <tuple>

#include "station/mail/inbound_bundles.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view BadPacketStem = "bad_pkt.";
constexpr uint64_t Kilobyte = 1024;

struct TInboundListing {
  struct TPacket {
    std::string Name;
    TFileInfo Info;
  };
  std::vector<TPacket> Packets;  // oldest first
  uint64_t LastBadNumber = 0;
};

TInboundListing ListInbound(const std::string &inbound) {
  TInboundListing listing;
  for (const std::string &name : ListDirectory(inbound)) {
    if (IsPacketName(name)) {
      if (const auto info = FileInfo(inbound + name); info && info->Regular) listing.Packets.push_back({name, *info});
    } else if (StartsWithNoCase(name, BadPacketStem)) {
      const uint64_t number = ParseNumber(name.substr(BadPacketStem.size())).value_or(0);
      listing.LastBadNumber = std::max(listing.LastBadNumber, number);
    }
  }
  std::ranges::stable_sort(listing.Packets, {}, [](const TInboundListing::TPacket &packet) {
    return std::tuple(packet.Info.Modified, packet.Info.ModifiedNanoseconds);
  });
  return listing;
}

void ClearHopFlags(TMessageFlags &flags) {
  flags.Received = flags.Sent = flags.Hold = flags.Direct = flags.Crash = false;
}

}  // namespace

void TTosser::Import(const std::string &inbound) {
  Run.Note("+Import From %s", inbound);
  const time_t start = Now();

  // A packet has its bad name while it is tossed, so that one which brings the station down is not met again.
  auto [packets, lastBadNumber] = ListInbound(inbound);
  for (const auto &[name, info] : packets) {
    std::string path;
    do {
      path = Format("%s%s%03d", inbound, BadPacketStem, ++lastBadNumber);
    } while (FileInfo(path, Links::DontFollow));

    if (!RenameToNew(inbound + name, path)) {
      Run.Note("!Cannot rename %s%s", inbound, name);
    } else if (Toss(path, name)) {
      lastBadNumber--;
    } else {
      Run.Note(":Renamed %s%s in %s", inbound, name, path);
    }
  }
  Finish();

  const int64_t elapsed = std::max<int64_t>(Now() - start, 1);
  Run.Note(" Throughput: %lu kB/sec, %lu mail/sec", Bytes / Kilobyte / elapsed, Run.MessageCount / elapsed);
}

// The packet is the only copy of its mail, so it goes only once every message is stored.
bool TTosser::Toss(const std::string &path, std::string_view name) {
  PACKET packet;
  if (!packet.OpenToRead(path)) {
    Run.Note("!Cannot open packet %s", name);
    return false;
  }
  Run.Packets++;
  Bytes += FileInfo(path).value_or(TFileInfo{}).Size;
  Run.ClearList();
  const MDATE &date = packet.Date;
  Run.Note("+%s, %02d/%02d/%d, %02d:%02d", ToUpper(name), date.Month, date.Day, date.Year, date.Hour, date.Minute);
  Run.Note(":Orig: %s, Dest: %s", packet.FromAddress, packet.ToAddress);

  const ADDR sender = FullAddress(packet.FromAddress, *Run.Cfg);
  if (!PasswordMatches(packet, sender)) {
    Run.Note("!Invalid Packet Password");
    return false;
  }
  const bool stored = StoreMessages(packet, sender);
  if (packet.Damaged()) Run.Note("!Damaged packet %s", name);
  return stored && !packet.Damaged() && packet.Kill();
}

bool TTosser::PasswordMatches(const PACKET &packet, const ADDR &sender) {
  if (!Run.Cfg->SecureMail || !FindNode(Nodes, sender, *Run.Cfg)) return true;
  return Nodes.InPacketPwd.empty() || Nodes.InPacketPwd == packet.Password;
}

bool TTosser::StoreMessages(PACKET &packet, const ADDR &sender) {
  bool stored = true;
  for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) {
    Run.MessageCount++;
    ClearHopFlags(packet);
    if (IsEchoMail(packet)) {
      EchoMail.ImportEchoMail(packet, number, sender);
    } else {
      EchoMail.CloseArea();
      stored = NetMail.Import(packet, number) && stored;
    }
  }
  EchoMail.CloseArea();
  return EchoMail.Commit() && stored;
}

void TTosser::ImportBad() {
  Run.Note("+Import From %s", Run.Cfg->BadPath);
  Run.ClearList();
  const auto bad = OpenMailStore(SpecialBase::Bad, *Run.Cfg);
  for (uint32_t number = 0; bad && bad->Next(number);) {
    if (!bad->Read(number, Unwrapped)) continue;
    Run.MessageCount++;
    ClearHopFlags(*bad);
    if (!IsEchoMail(*bad) || !EchoMail.ImportAgain(*bad, number) || !EchoMail.Commit()) continue;
    if (!bad->Delete(number)) Run.Note("!Cannot delete message %lu of %s", number, Run.Cfg->BadPath);
  }
  Finish();
}

void TTosser::Finish() {
  EchoMail.Finish();
  if (Run.MessageCount == 0) return;
  const std::string path = JoinPath(Run.Cfg->SystemPath, RecountMarker);
  if (TFile marker; !marker.Open(path, FileMode::Create) || !marker.Truncate(0)) Run.Note("!Cannot write %s", path);
}
