#include "station/mail/tosser.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "station/mail/inbound_bundles.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view BadPacketStem = "bad_pkt.";
constexpr uint64_t Kilobyte = 1024;
// A packet whose toss was cut short twice in a row may be what brings the station down.
constexpr uint16_t MostTossesCutShort = 2;

std::string BadPacketName(uint64_t number) { return Format("%s%03d", BadPacketStem, number); }

struct TInboundListing {
  struct TPacket {
    std::string Name;
    TFileInfo Info;
  };
  // Oldest first: a packet keeps its time under its bad name, and the toss of one that was cut short goes on in the
  // order in which they came.
  std::vector<TPacket> Packets;
  std::vector<TPacket> BadPackets;
  uint64_t LastBadNumber = 0;
};

TInboundListing ListInbound(const std::string &inbound) {
  TInboundListing listing;
  for (const std::string &name : ListDirectory(inbound)) {
    if (IsPacketName(name)) {
      if (const auto info = FileInfo(inbound + name); info && info->Regular) listing.Packets.push_back({name, *info});
    } else if (StartsWithNoCase(name, BadPacketStem)) {
      const auto number = ParseNumber(name.substr(BadPacketStem.size()));
      if (const auto info = FileInfo(inbound + name); info && number && name == BadPacketName(*number)) {
        listing.BadPackets.push_back({name, *info});
      }
      listing.LastBadNumber = std::max<uint64_t>(listing.LastBadNumber, number.value_or(0));
    }
  }
  const auto older = [](const TInboundListing::TPacket &one, const TInboundListing::TPacket &other) {
    return std::tie(one.Info.Modified, one.Info.ModifiedNanoseconds, one.Name) <
           std::tie(other.Info.Modified, other.Info.ModifiedNanoseconds, other.Name);
  };
  std::ranges::sort(listing.Packets, older);
  std::ranges::sort(listing.BadPackets, older);
  return listing;
}

void ClearHopFlags(TMessageFlags &flags) {
  flags.Received = flags.Sent = flags.Hold = flags.Direct = flags.Crash = false;
}

}  // namespace

void TTosser::Import(const std::string &inbound) {
  Run.Note("+Import From %s", inbound);
  const time_t start = Now();

  auto [packets, badPackets, firstFree] = ListInbound(inbound);
  for (const auto &bad : badPackets) Resume(inbound + bad.Name);

  // A packet has its bad name while it is tossed, so that one which brings the station down is not met again.
  uint64_t lastBadNumber = firstFree;
  for (const auto &[name, info] : packets) {
    std::string path;
    do {
      path = inbound + BadPacketName(++lastBadNumber);
    } while (FileInfo(path, Links::DontFollow));

    TTossMark mark(path);
    if (!mark.Begin(TakeSpareMark(mark))) {
      Run.Note("!Cannot toss %s%s now", inbound, name);
      mark.Remove();
      lastBadNumber--;
    } else if (!RenameToNew(inbound + name, path)) {
      Run.Note("!Cannot rename %s%s", inbound, name);
      mark.Remove();
    } else {
      const size_t waiting = Tossed.size();
      Toss(path, inbound + name, std::move(mark), 0, info.Size);
      // A commit deleted the packets before, and their names are free again.
      if (Tossed.size() <= waiting) lastBadNumber = firstFree;
    }
  }
  if (!Tossed.empty()) (void)Settle();
  for (const std::string &spare : std::exchange(SpareMarks, {})) RemoveFile(spare);
  Finish();

  const int64_t elapsed = std::max<int64_t>(Now() - start, 1);
  Run.Note(" Throughput: %lu kB/sec, %lu mail/sec", Bytes / Kilobyte / elapsed, Run.MessageCount / elapsed);
}

// A packet with a mark was left unfinished by a toss that was killed or met a full disk; the others were refused.
void TTosser::Resume(const std::string &path) {
  TTossMark mark(path);
  const auto found = mark.Resume();
  if (!found) return;
  if (found->CutShort >= MostTossesCutShort) {
    Run.Note("!The toss of %s was cut short %d times; it is left as it is", path, found->CutShort);
    mark.Remove();
    return;
  }
  Run.Note(":Finishing %s from message %lu", path, found->Stored + 1);
  EchoMail.Resume(true);
  NetMail.Resume(true);
  Toss(path, {}, std::move(mark), found->Stored, FileInfo(path).value_or(TFileInfo{}).Size);
  if (!Tossed.empty()) (void)Settle();  // while the bases still look for the messages that they have
  EchoMail.Resume(false);
  NetMail.Resume(false);
}

// The packet is the only copy of its mail, so it goes only once every message is stored. The first `stored` are.
void TTosser::Toss(const std::string &path, const std::string &origin, TTossMark mark, uint32_t stored, uint64_t size) {
  PACKET packet;
  const std::string_view name = FileNameOf(origin.empty() ? path : origin);
  if (!packet.OpenToRead(path)) {
    Run.Note("!Cannot open packet %s", name);
    mark.Remove();
    return NoteLeft(path, origin);
  }
  Run.Packets++;
  Bytes += size;
  Run.ClearList();
  const MDATE &date = packet.Date;
  Run.Note("+%s, %02d/%02d/%d, %02d:%02d", ToUpper(name), date.Month, date.Day, date.Year, date.Hour, date.Minute);
  Run.Note(":Orig: %s, Dest: %s", packet.FromAddress, packet.ToAddress);

  const ADDR sender = FullAddress(packet.FromAddress, *Run.Cfg);
  if (!PasswordMatches(packet, sender)) {
    Run.Note("!Invalid Packet Password");
    mark.Remove();
    return NoteLeft(path, origin);
  }
  const std::optional<uint32_t> read = StoreMessages(packet, sender, mark, stored);
  if (!read) {
    mark.Pause();
    return NoteLeft(path, origin);
  }
  if (packet.Damaged()) {
    if (Commit(mark, *read)) {
      Run.Note("!Damaged packet %s", name);
      mark.Remove();
    } else {
      mark.Pause();
    }
    return NoteLeft(path, origin);
  }
  packet.Close();
  Tossed.push_back({path, origin, std::move(mark), *read});
  if (BatchIsFull()) (void)Settle();
}

void TTosser::NoteLeft(const std::string &path, const std::string &origin) {
  if (origin.empty()) {
    Run.Note(":Left %s", path);
  } else {
    Run.Note(":Renamed %s in %s", origin, path);
  }
}

// A spare mark for `mark` to take over: the one of its own name when there is one, for another has to be renamed.
std::string TTosser::TakeSpareMark(const TTossMark &mark) {
  if (SpareMarks.empty()) return {};
  auto spare = std::ranges::find(SpareMarks, mark.Path());
  if (spare == SpareMarks.end()) spare = std::prev(SpareMarks.end());
  std::string path = std::move(*spare);
  SpareMarks.erase(spare);
  return path;
}

bool TTosser::PasswordMatches(const PACKET &packet, const ADDR &sender) {
  if (!Run.Cfg->SecureMail || !FindNode(Nodes, sender, *Run.Cfg)) return true;
  return Nodes.InPacketPwd.empty() || Nodes.InPacketPwd == packet.Password;
}

// Stops at the first message that cannot be stored, and then gives nothing. Those that the mark has passed are in their
// bases. Gives how many the packet has.
std::optional<uint32_t> TTosser::StoreMessages(PACKET &packet, const ADDR &sender, TTossMark &mark, uint32_t stored) {
  const uint32_t forwarded = mark.Forwarded();
  uint32_t read = 0;
  for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) {
    if (read++ < stored) continue;
    Run.MessageCount++;
    ClearHopFlags(packet);
    if (IsEchoMail(packet)) {
      Gathered++;
      GatheredBytes += SizeOf(packet.Text);
      EchoMail.ImportEchoMail(packet, number, sender, read <= forwarded);
      if (!BatchIsFull()) continue;
    } else {
      EchoMail.CloseArea();
      // It is in its base at once, and the echomail before it is soon flushed.
      if (!NetMail.Import(packet, number)) {
        (void)Commit(mark, read - 1);
        return std::nullopt;
      }
    }
    if (!Commit(mark, read)) return std::nullopt;
  }
  EchoMail.CloseArea();
  return read;
}

bool TTosser::BatchIsFull() const {
  return Gathered >= TossBatch || GatheredBytes >= TossBatchBytes || Tossed.size() >= TossBatchPackets;
}

// A mark passes messages only once they are in their bases, and the duplicate keys that describe them with them.
bool TTosser::Commit(TTossMark &mark, uint32_t stored) {
  if (Settle()) return mark.Advance(stored);
  if (EchoMail.CopiesWritten()) mark.NoteForwarded(stored);
  return false;
}

// A packet read to its end goes rather than move its mark: a kill before that leaves the mark behind, and the next
// toss finds the packet's messages in the bases.
bool TTosser::Settle() {
  const bool committed = EchoMail.Commit();
  Gathered = 0;
  GatheredBytes = 0;
  for (TTossed &packet : std::exchange(Tossed, {})) {
    if (committed && RemoveFile(packet.Path)) {
      SpareMarks.push_back(packet.Mark.Keep());
      continue;
    }
    if (committed) {
      (void)packet.Mark.Advance(packet.Messages);
    } else {
      if (EchoMail.CopiesWritten()) packet.Mark.NoteForwarded(packet.Messages);
      packet.Mark.Pause();
    }
    NoteLeft(packet.Path, packet.Origin);
  }
  return committed;
}

void TTosser::ImportBad() {
  Run.Note("+Import From %s", Run.Cfg->BadPath);
  Run.ClearList();
  const auto bad = OpenMailStore(SpecialBase::Bad, *Run.Cfg);
  // The duplicates may share the base, and what is set aside there lands behind the walk, which ends before it.
  const uint32_t last = bad ? bad->Highest() : 0;
  for (uint32_t number = 0; bad && bad->Next(number) && number <= last;) {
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
