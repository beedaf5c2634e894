#include "station/line/call_queue.h"

#include "station/globals.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"

void RebuildQueue() {
  ScanOutbound();
  LogQueueSize();
}

// The marker goes first, so that one made during the scan is not lost.
void ScanOutbound() {
  Log->Write("+Building the outbound queue");
  RemoveFile(RescanMarker);
  static_cast<TOutboundTree &>(*Outbound) = ConfiguredOutbound();
  Outbound->BuildQueue();
}

void LogQueueSize() { Log->Write("+%u queue record(s) in database", Outbound->NodeCount); }

TOutboundTree ConfiguredOutbound() {
  TOutboundTree tree(Cfg->Outbound);
  if (!Cfg->Addresses.Empty()) tree.DefaultZone = Cfg->Addresses.Main().Zone;
  return tree;
}

ADDR CompleteAddress(std::string_view text) {
  ADDR address = ParseAddress(text);
  const ADDR main = Cfg->Addresses.Main();
  if (address.Zone == 0) address.Zone = main.Zone;
  if (address.Net == 0) address.Net = main.Net;
  return address;
}

EVENT RunningEvent() {
  const EVENT *running = Events->Running();
  return running ? *running : EVENT{};
}

bool IsCallable(const TNodeQueue &node, const EVENT &event) {
  return (node.Normal && event.SendNormal) || (node.Crash && event.SendCrash) || (node.Direct && event.SendDirect) ||
         (node.Immediate && event.SendImmediate);
}
