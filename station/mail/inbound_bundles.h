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
  // Whether the directory holds a bundle that has not been tried.
  bool AnyWaiting(std::string_view directory);
  // Unpacks and deletes one bundle; false when none is left. Those that fail on the way become bad_arc.NNN.
  bool UnpackNext(const TMailRun &run, std::string_view directory);

 private:
  std::string Directory;
  std::vector<std::string> Waiting;  // paths; the last is next
  std::set<std::string> Stuck;       // could be neither deleted nor renamed
};
