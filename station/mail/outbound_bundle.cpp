#include "station/mail/outbound_bundle.h"

#include "station/mail/addressing.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int Digits = 10;

std::string_view ExtensionOfToday() { return DayExtensions[LocalNow().tm_wday]; }

// What sessions of other lines may make in the outbound meanwhile: flow files, netmail packets and busy flags.
bool IsSessionFile(std::string_view name) {
  const std::string extension = ToLower(ExtensionOf(name));
  return extension.size() == 4 && (extension.ends_with("lo") || extension.ends_with("ut") || extension.ends_with("sy"));
}

int FirstDigitInUse(const std::string &stem) {
  for (int digit = 0; digit < Digits; digit++) {
    if (FileExists(Format("%s%d", stem, digit))) return digit;
  }
  return 0;
}

bool ChooseCompressor(TPacker &packer, const std::string &bundle, const ADDR &address, const TConfig &config) {
  if (packer.CheckArc(bundle)) return true;
  TNodes nodes(config.Nodelist);
  return (FindNode(nodes, address, config) && !nodes.Compressor.empty() && packer.Read(nodes.Compressor)) ||
         packer.First();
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

bool TOutboundBundle::Add(const std::vector<std::string> &packets) const {
  TPacker packer(Run.Cfg->SystemPath);
  const auto before = FileInfo(BundlePath);
  const std::vector<std::string> namesBefore = ListDirectory(DirectoryOf(BundlePath));
  // An archiver that reports success and leaves the bundle as it was has stored nothing.
  if (!ChooseCompressor(packer, BundlePath, Address, *Run.Cfg) || !packer.DoPackFiles(BundlePath, packets) ||
      FileInfo(BundlePath) == before) {
    Run.Note("!Return error: %s", packer.CommandLine);
    RemoveLeftovers(namesBefore, before.has_value());
    return false;
  }
  for (const std::string &packet : packets) RemoveFile(packet);
  return true;
}

// A failing archiver may leave its scratch file, or a bundle that was not there, and either could be sent.
void TOutboundBundle::RemoveLeftovers(const std::vector<std::string> &namesBefore, bool bundleWasThere) const {
  const std::string_view directory = DirectoryOf(BundlePath);
  for (const std::string &name : ListDirectory(directory)) {
    const std::string path = JoinPath(directory, name);
    if (std::ranges::find(namesBefore, name) != namesBefore.end() || IsSessionFile(name)) continue;
    if (path == BundlePath && bundleWasThere) continue;
    if (IsRegularFile(path) && RemoveFile(path)) Run.Note(":Removed %s, which the archiver left", path);
  }
}
