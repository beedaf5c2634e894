// A system's mail bundle of the day: eight hexadecimal digits made from its address and ours, the weekday and a digit.
#pragma once

#include <optional>
#include <string>

#include "station/mail/run.h"
#include "vesk_api/packer.h"

// Keeps sessions from sending the bundle while it lives.
class TOutboundBundle {
 public:
  // Chooses the bundle and lists it in the flow file of the flavour, unless a flow file of the system has it already.
  TOutboundBundle(const TMailRun &run, const ADDR &address, char flavour);

  // Empty when no bundle can take mail now, which has been logged.
  const std::string &Path() const { return BundlePath; }
  const ADDR &Receiver() const { return Address; }
  // Makes current the archiver that made the bundle, else the system's own, else the first.
  [[nodiscard]] bool ChooseCompressor(TPacker &packer) const;

 private:
  std::string ClaimDigit(const std::string &stem);

  const TMailRun &Run;
  ADDR Address;
  std::optional<TFileLock> Claim;
  std::string BundlePath;
};
