#include "station/mail/netmail_export.h"

#include "mailstore/dupes.h"
#include "mailstore/factory.h"
#include "station/mail/areamgr.h"
#include "station/mail/pending.h"
#include "vesk_api/support/text.h"

namespace {

char FlavourOf(const TMessageFlags &flags) {
  if (flags.Crash) return FlavourCrash;
  if (flags.Direct) return FlavourDirect;
  return flags.Hold ? FlavourHold : FlavourNormal;
}

std::optional<ADDR> OurAddressAtNode(const ADDR &other, const TConfig &config) {
  for (const ADDR &ours : config.Addresses) {
    if (ours.Zone == other.Zone && ours.Net == other.Net && ours.Node == other.Node) return ours;
  }
  return std::nullopt;
}

// The points of other systems get their mail through their boss.
ADDR ReceiverFor(ADDR destination, const TConfig &config) {
  if (!OurAddressAtNode(destination, config)) destination.Point = 0;
  return destination;
}

}  // namespace

TNetMailExport::TNetMailExport(const TMailRun &run)
    : Run(run),
      Cfg(*run.Cfg),
      Outbound(OutboundOf(Cfg)),
      Nodes(Cfg.Nodelist),
      Base(OpenMailStore(SpecialBase::NetMail, Cfg)) {}

void TNetMailExport::ExportNetMail() {
  Run.ClearList();
  if (!Base) return;
  Base->Lock();
  Run.Note("#Packing from %s (%lu msgs)", Cfg.NetMailPath, Base->Number());
  Run.ClearStatus();
  Run.ShowStatus(TMailRun::StepLine, "Exporting from %s", Cfg.NetMailPath);

  uint32_t packed = 0;
  for (uint32_t number = 0; Base->Next(number);) {
    if (!Base->Read(number, Unwrapped)) continue;
    Run.ShowWalk(*Base, number);
    if (IsOurAddress(Base->ToAddress, Cfg)) {
      ServeRequest(number);
    } else if (!Base->Sent && PackMessage(number)) {
      packed++;
      MarkSent(number);
    }
  }

  Run.Note(":  Packed=%lu", packed);
  Run.ClearStatus();
  Base->UnLock();
}

// The replies are added to the base, where the walk meets them later.
void TNetMailExport::ServeRequest(uint32_t number) {
  const Robot robot = RobotNamed(Base->To);
  if (Base->Received || robot == Robot::None) return;
  Base->Received = true;
  if (!Base->WriteHeader(number)) {
    Run.Note("!Cannot update netmail %lu", number);
    return;
  }
  TAreaManager manager;
  manager.Cfg = Run.Cfg;
  manager.Log = Run.Log;
  manager.Msg = Base.get();
  robot == Robot::Areafix ? manager.ProcessAreafix() : manager.ProcessRaid();
}

bool TNetMailExport::PackMessage(uint32_t number) {
  if (Run.List) {
    Run.List->Add(
        Format("%6lu %-22.22s %-12.12s %s", number, "Netmail", StorageName(Cfg.NetMailStorage), Base->ToAddress));
  }
  const ADDR receiver = ReceiverFor(FullAddress(Base->ToAddress, Cfg), Cfg);
  const char flavour = FlavourOf(*Base);
  // Without a net it would go into a packet that nobody ever collects.
  const bool addressed = receiver.Net != 0;
  // Listing a file again changes nothing, while adding the message again would double it: so that comes last.
  if (addressed && OpenPacket(receiver, flavour) && QueueAttachments(receiver, flavour) &&
      (PackedBefore() || Packet.Add(Base.get()))) {
    return true;
  }
  Run.Note("!Cannot pack netmail %lu for %s", number, Base->ToAddress);
  return false;
}

// Fails too while another line is sending the packet.
bool TNetMailExport::OpenPacket(const ADDR &receiver, char flavour) {
  const std::string path = Outbound.PacketFile(receiver, flavour);
  if (path == PacketPath) return true;
  Packet.Close();
  PacketPath.clear();
  PacketClaim.emplace(Outbound.Claim(path));

  const ADDR from = OurAddressAtNode(receiver, Cfg).value_or(Cfg.Addresses.BestForZone(receiver.Zone));
  if (!*PacketClaim || !OpenOutgoingPacket(Packet, path, from, receiver, Nodes, Cfg)) return false;
  PacketPath = path;
  LastPacked.reset();
  if (PACKET written; written.OpenToRead(path, true)) {
    const uint32_t last = written.Highest();
    if (last != 0 && written.Read(last, Unwrapped))
      LastPacked = {TDupes::GetEID(&written), written.Written.WallClock()};
  }
  return true;
}

bool TNetMailExport::PackedBefore() {
  if (!LastPacked || LastPacked->Id != TDupes::GetEID(Base.get()) || LastPacked->Written != Base->Written.WallClock()) {
    return false;
  }
  LastPacked.reset();
  return true;
}

// Only mail written here may name our files.
bool TNetMailExport::QueueAttachments(const ADDR &receiver, char flavour) {
  if (!Base->FileAttach || !Base->Local) return true;
  std::vector<TFlowLine> files;
  for (const std::string_view path : SplitWords(Base->Subject, " ,;")) files.push_back({std::string(path)});
  if (!Outbound.Queue(receiver, flavour, files)) return false;
  for (const TFlowLine &file : files) Run.Note("+  Sending attach %s to %s", file.Path, Base->ToAddress);
  return true;
}

void TNetMailExport::MarkSent(uint32_t number) {
  if (Base->KillSent && Base->Delete(number)) return;
  Base->Sent = true;
  if (!Base->WriteHeader(number)) Run.Note("!Cannot update netmail %lu", number);
}
