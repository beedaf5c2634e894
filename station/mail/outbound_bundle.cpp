/*
 * Picks the file that takes a system's mail today, claims it and queues it. ClaimDigit leaves the
 * lock in Claim for the life of the object, and the constructor sets BundlePath only when both
 * steps have worked.
 */
#include "station/mail/outbound_bundle.h"

#include "station/mail/addressing.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int Digits = 10;

std::string_view ExtensionOfToday() { return DayExtensions[LocalNow().tm_wday]; }

int FirstDigitInUse(const std::string &stem) {
  for (int digit = 0; digit < Digits; digit++) {
    if (FileExists(Format("%s%d", stem, digit))) return digit;
  }
  return 0;
}

}  // namespace

TOutboundBundle::TOutboundBundle(const TMailRun &run, const ADDR &address, char flavour) : Run(run), Address(address) {
  const TOutboundTree outbound = OutboundOf(*Run.Cfg);
  const uint32_t crc = StringCrc32(AddressText(address), StringCrc32(AddressText(Run.Cfg->Addresses.Main())));
  const std::string path = ClaimDigit(Format("%s%08lx%s", outbound.Directory(address), crc, ExtensionOfToday()));
  if (!path.empty() && (outbound.IsQueued(address, path) ||
                        outbound.Queue(address, flavour, {{.Path = path, .After = AfterSending::Truncate}}))) {
    BundlePath = path;
  } else {
    Run.Note("!Cannot queue a bundle for %s", AddressText(address));
  }
}

// A bundle is emptied when it has been sent, and stays as a note that its name is used up.
std::string TOutboundBundle::ClaimDigit(const std::string &stem) {
  const TOutboundTree outbound = OutboundOf(*Run.Cfg);
  const int first = FirstDigitInUse(stem);
  // Starts at the lowest digit on disk, goes round once and tries that digit again at the end,
  // since it may have been freed on the way. If 0 and 1 are empty and 2 holds mail, 0 and 1 are
  // deleted and 2 is chosen; if all ten are empty, 0 is used again.
  for (int digit = first; digit <= first + Digits; digit++) {
    std::string path = Format("%s%d", stem, digit % Digits);
    Claim.emplace(outbound.Claim(path));
    if (!*Claim) continue;
    const auto info = FileInfo(path);
    if (!info || info->Size != 0) return path;
    RemoveFile(path);
  }
  return {};
}

bool TOutboundBundle::ChooseCompressor(TPacker &packer) const {
  if (packer.CheckArc(BundlePath)) return true;
  // The node's record is looked up only when the bundle itself gives no answer.
  TNodes nodes(Run.Cfg->Nodelist);
  return (FindNode(nodes, Address, *Run.Cfg) && !nodes.Compressor.empty() && packer.Read(nodes.Compressor)) ||
         packer.First();
}
