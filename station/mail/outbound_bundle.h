// A system's mail bundle of the day: eight hexadecimal digits made from its address and ours, the weekday and a digit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "station/mail/run.h"

// Keeps sessions from sending the bundle while it lives.
class TOutboundBundle {
 public:
  // Chooses the bundle and lists it in the flow file of the flavour, unless a flow file of the system has it already.
  TOutboundBundle(const TMailRun &run, const ADDR &address, char flavour);

  // Empty when no bundle can take mail now, which has been logged.
  const std::string &Path() const { return BundlePath; }
  // Packs the files and deletes them. A failure is logged and leaves them, and takes away what the archiver left.
  [[nodiscard]] bool Add(const std::vector<std::string> &packets) const;

 private:
  std::string ClaimDigit(const std::string &stem);
  void RemoveLeftovers(const std::vector<std::string> &namesBefore, bool bundleWasThere) const;

  const TMailRun &Run;
  ADDR Address;
  std::optional<TFileLock> Claim;
  std::string BundlePath;
};
