// The station's one way to process mail. Each operation is carried out by a class of its own in this directory.
#pragma once

#include <string>
#include <string_view>

#include "station/mail/inbound_bundles.h"
#include "station/mail/run.h"

// One object serves one run; its creator sets Cfg, Log, List and Status, and reads the counters. Every operation holds
// LockMailProcessing while it works, and logs its own failures.
//
// No mail is dropped: a source is deleted, marked or passed only after its copy was written, and what cannot be
// handled stays on disk as bad_arc.NNN or bad_pkt.NNN.
class TMailProcessor : public TMailRun {
 public:
  std::string Inbound;     // the directory that IsArcmail, UnpackArcmail and Import work on
  std::string BundlePath;  // as MakeArcMailName left it; empty when the node has no bundle that can take mail

  // Call UnpackArcmail while IsArcmail is true. That always ends: no bundle is tried twice.
  bool IsArcmail();
  bool UnpackArcmail();
  // Tosses the packets of Inbound.
  void Import();
  // Tosses the echomail of the bad-message base again; what still has no area stays there.
  void ImportBad();

  // Scans new echomail into the links' pending packets.
  void Export();
  // Packs unsent netmail, and serves the requests to the area managers.
  void ExportNetMail();
  // Runs the rules of a route file, which turn pending packets into bundles.
  void Pack(std::string_view path);
  // Names the node's bundle of the day, and lists it in the flow file of that flavour unless one lists it already.
  void MakeArcMailName(std::string_view address, char flavour);

  // The Internet gateways. Each sets SentCount and MessageCount, and holds a lock of its own in place of the common
  // one.
  void News();
  void Mail();

 private:
  TInboundBundles Bundles;
};
