#include "vesk_api/outbound_tree.h"

#include <algorithm>
#include <tuple>

#include "vesk_api/address.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

using Kinds = TOutboundName::Kinds;

// In the order of sending. Other mailers write 'n' for normal.
constexpr std::string_view Flavours = "hcdfoin";
constexpr size_t StemLength = 8;
constexpr size_t ExtensionLength = 3;

std::optional<uint32_t> ParseHex(std::string_view text) {
  return std::ranges::all_of(text, IsHexDigit) ? ParseNumber(text, 16) : std::nullopt;
}

// The zone of a directory named `stem`, a dot and three or four hexadecimal digits.
std::optional<uint16_t> ZoneOf(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem)) return std::nullopt;
  name.remove_prefix(stem.size());
  if (!name.starts_with('.') || name.size() < 4 || name.size() > 5) return std::nullopt;
  return ParseHex(name.substr(1));
}

std::optional<std::pair<Kinds, char>> Classify(std::string_view extension) {
  if (extension == "req") return {{Kinds::Request, 0}};
  if (extension.starts_with("$$") && IsDigit(extension[2])) return {{Kinds::Attempts, extension[2]}};
  if (!Contains(Flavours, extension[0])) return std::nullopt;
  if (extension.ends_with("ut")) return {{Kinds::Packet, extension[0]}};
  if (extension.ends_with("lo")) return {{Kinds::Flow, extension[0]}};
  return std::nullopt;
}

class TTreeScan {
 public:
  explicit TTreeScan(const std::optional<ADDR> &only) : Only(only) {}

  std::vector<TOutboundName> Found;

  void Zone(const std::string &directory, uint16_t zone) {
    if (Only && Only->Zone != zone) return;
    ForEachName(directory, [&](uint32_t number, std::string_view extension, const std::string &name) {
      const ADDR node{.Zone = zone, .Net = static_cast<uint16_t>(number >> 16), .Node = static_cast<uint16_t>(number)};
      if (Only && (Only->Net != node.Net || Only->Node != node.Node)) return;
      if (extension == "pnt") return Points(JoinPath(directory, name), node);
      Take(node, extension, JoinPath(directory, name));
    });
  }

 private:
  void Points(const std::string &directory, ADDR point) {
    ForEachName(directory, [&](uint32_t number, std::string_view extension, const std::string &name) {
      if (number == 0 || number > UINT16_MAX) return;
      point.Point = static_cast<uint16_t>(number);
      Take(point, extension, JoinPath(directory, name));
    });
  }

  template <typename Visit>
  static void ForEachName(const std::string &directory, Visit visit) {
    for (const std::string &name : ListDirectory(directory)) {
      if (name.size() != StemLength + 1 + ExtensionLength || name[StemLength] != '.') continue;
      const auto number = ParseHex(name.substr(0, StemLength));
      if (number) visit(*number, ToLower(name.substr(StemLength + 1)), name);
    }
  }

  void Take(const ADDR &address, std::string_view extension, std::string path) {
    if (Only && !SameAddress(*Only, address)) return;
    if (const auto kind = Classify(extension)) Found.push_back({address, kind->first, kind->second, std::move(path)});
  }

  std::optional<ADDR> Only;
};

}  // namespace

TOutboundTree::TOutboundTree(std::string_view directory, uint16_t defaultZone)
    : Path(directory.empty() ? "./" : std::string(TrimRight(AdjustPath(directory), "/")) + '/'),
      DefaultZone(defaultZone) {}

ADDR TOutboundTree::WithZone(ADDR address) const {
  if (address.Zone == 0) address.Zone = DefaultZone;
  return address;
}

std::string TOutboundTree::Directory(const ADDR &address) const {
  const bool home = WithZone(address).Zone == DefaultZone;
  const std::string zone = home ? Path : Format("%s.%03x/", TrimRight(Path, "/"), address.Zone);
  return address.Point == 0 ? zone : Format("%s%04x%04x.pnt/", zone, address.Net, address.Node);
}

std::string TOutboundTree::NodeFile(const ADDR &address, std::string_view extension) const {
  if (address.Point != 0) return Format("%s%08x.%s", Directory(address), address.Point, extension);
  return Format("%s%04x%04x.%s", Directory(address), address.Net, address.Node, extension);
}

std::string TOutboundTree::FlowFile(const ADDR &address, char flavour) const {
  const char letter = AsciiLower(flavour);
  return NodeFile(address, Format("%clo", Contains(Flavours, letter) ? letter : FlavourNormal));
}

std::string TOutboundTree::PacketFile(const ADDR &address, char flavour) const {
  const char letter = AsciiLower(flavour);
  const bool normal = letter == FlavourNormal || !Contains(Flavours, letter);
  return NodeFile(address, Format("%cut", normal ? FlavourNormalPacket : letter));
}

std::string TOutboundTree::RequestFile(const ADDR &address) const { return NodeFile(address, "req"); }

bool TOutboundTree::Queue(const ADDR &address, char flavour, const std::vector<TFlowLine> &lines) const {
  return AddToFlowFile(FlowFile(address, flavour), lines);
}

bool TOutboundTree::IsQueued(const ADDR &address, std::string_view path) const {
  return std::ranges::any_of(Flavours, [&](char flavour) { return FlowFileLists(FlowFile(address, flavour), path); });
}

// The lock lies in the outbound, since the file may be anywhere, and is named so that every spelling of the path
// agrees.
TFileLock TOutboundTree::Claim(std::string_view path) const {
  const std::string_view directory = DirectoryOf(path);
  const auto info = BuildPath(directory) ? FileInfo(JoinPath(directory, ".")) : std::nullopt;
  return TFileLock(Format("%sclaim %u %s", Path, info ? info->Inode : 0, FileNameOf(path)), TFileLock::Wait::No);
}

std::vector<TOutboundName> TOutboundTree::Find(const std::optional<ADDR> &only) const {
  TTreeScan scan(only ? std::optional(WithZone(*only)) : std::nullopt);
  scan.Zone(Path, DefaultZone);
  const std::string_view base = TrimRight(Path, "/");
  for (const std::string &name : ListDirectory(DirectoryOf(base))) {
    const auto zone = ZoneOf(name, FileNameOf(base));
    if (zone) scan.Zone(JoinPath(DirectoryOf(base), name), *zone != 0 ? *zone : DefaultZone);
  }
  std::ranges::stable_sort(scan.Found, {}, [](const TOutboundName &name) {
    return std::tuple(AddressKey(name.Address), name.Kind, Flavours.find(name.Letter));
  });
  return std::move(scan.Found);
}
