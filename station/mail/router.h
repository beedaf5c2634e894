// Runs the route file, whose rules say what becomes of the pending packets:
//
//   send-to  flavour addresses          each into a bundle of its own
//   route-to flavour hub addresses      all into the hub's bundle
//   change   flavour flavour addresses  moves what is queued from one flavour to the other
//
// An address takes what it leaves out from the one before; "all" or "*" stands for every node or every point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/mail/addressing.h"
#include "station/mail/run.h"

class TRouter {
 public:
  explicit TRouter(const TMailRun &run);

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

  const TMailRun &Run;
  const TConfig &Cfg;
  TOutboundTree Outbound;
  TNodes Nodes;
  bool Stranded = false;  // a packet that was taken is neither in its bundle nor pending again
};
