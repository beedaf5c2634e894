// Unpacks the mail bundles that have arrived, so that the tosser finds their packets.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "station/mail/run.h"

// The last extension is ".pk" and one character, in any letter case.
bool IsPacketName(std::string_view name);

class TInboundBundles {
 public:
  // Whether the directory holds a bundle that has not been tried, or the packets of one that a kill left.
  bool AnyWaiting(std::string_view directory);
  // Unpacks and deletes one bundle; false when none is left. One that no compressor knows or holds no packet becomes
  // bad_arc.NNN, and so does one that fails in two runs, one after the other.
  bool UnpackNext(const TMailRun &run, std::string_view directory);

 private:
  bool HasTakenBundle() const;
  // Of a bundle whose unpacking was killed after it had been taken.
  void FinishEarlierUnpacking(const TMailRun &run);

  std::string Directory;
  std::vector<std::string> Waiting;  // paths; the last is next
  std::set<std::string> Stuck;       // could be neither deleted nor renamed
};
