// Runs the route file, whose rules say what becomes of the pending packets:
//
//   send-to  flavour addresses          each into a bundle of its own
//   route-to flavour hub addresses      all into the hub's bundle
//   change   flavour flavour addresses  moves what is queued from one flavour to the other
//
// An address takes what it leaves out from the one before; "all" or "*" stands for every node or every point. The
// archivers of different bundles run at the same time; each rule still sees what the rules before it did to the
// flow files and the pending packets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/mail/addressing.h"
#include "station/mail/packing_batch.h"
#include "station/mail/run.h"

class TRouter {
 public:
  explicit TRouter(const TMailRun &run);
  // The archivers that still run are waited for, and what they did is reported.
  ~TRouter() { Batch.Finish(); }

  void Pack(std::string_view path);

 private:
  // Bundles the packets that an earlier run took and did not get rid of.
  void FinishEarlierPacking();

  // These take the rest of a rule's line.
  void SendTo(std::string_view words);
  void RouteTo(std::string_view words);
  void Change(std::string_view words);

  // The systems that the address names and that have an outbound file with the extension.
  std::vector<ADDR> Select(const ADDR &pattern, std::string_view extension) const;
  // The packet password that the receiver's record gives; none without a record.
  std::string PasswordFor(const ADDR &receiver);
  // Packs the pending packets of the systems for the receiver, or else leaves them pending as they were.
  void Bundle(const std::vector<ADDR> &systems, const ADDR &receiver, std::string_view receiverText, char flavour);
  // A bundle of the receiver whose archiver is not running now.
  std::unique_ptr<TOutboundBundle> FreeBundle(const ADDR &receiver, char flavour);

  TPackingBatch Batch;
  const TMailRun &Run;  // the batch's
  const TConfig &Cfg;
  TOutboundTree Outbound;
  TNodes Nodes;
  bool Stranded = false;  // a packet that was taken is neither in its bundle nor pending again
};
