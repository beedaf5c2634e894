#include "station/mail/addressing.h"

#include <algorithm>
#include <iterator>

#include "vesk_api/support/text.h"

ADDR FullAddress(const ADDR &address, const TConfig &config) {
  return {address.Zone != 0 ? address.Zone : config.Addresses.Main().Zone, address.Net, address.Node, address.Point};
}

ADDR FullAddress(std::string_view text, const TConfig &config) { return FullAddress(ParseAddress(text), config); }

bool IsOurAddress(std::string_view text, const TConfig &config) {
  return config.Addresses.Contains(FullAddress(text, config));
}

ADDR OurAddressIn(const MESSAGE &area, uint16_t linkZone, const TConfig &config) {
  return area.Address.empty() ? config.Addresses.BestForZone(linkZone) : FullAddress(area.Address, config);
}

bool FindNode(TNodes &nodes, const ADDR &address, const TConfig &config) {
  const ADDR full = FullAddress(address, config);
  if (nodes.Read(full)) return true;
  return full.Zone == config.Addresses.Main().Zone && nodes.Read(ADDR{0, full.Net, full.Node, full.Point});
}

std::optional<std::vector<std::string>> NodePasswords(TNodes &nodes, const ADDR &address, TFixedText<32> NODES::*field,
                                                      const TConfig &config) {
  const ADDR full = FullAddress(address, config);
  auto passwords = nodes.Passwords(full, field);
  if (!passwords || full.Zone != config.Addresses.Main().Zone) return passwords;
  const auto zoneless = nodes.Passwords(ADDR{0, full.Net, full.Node, full.Point}, field);
  if (!zoneless) return std::nullopt;
  std::ranges::copy(*zoneless, std::back_inserter(*passwords));
  return passwords;
}

bool IsOneOf(std::string_view password, const std::vector<std::string> &passwords) {
  return std::ranges::any_of(passwords, [&](std::string_view one) { return EqualsNoCase(one, password); });
}

TLinks LinksOf(TLinkList &list, const TConfig &config) {
  TLinks links;
  for (bool found = list.First(); found; found = list.Next()) {
    links.push_back({list, FullAddress(list.LinkAddress(), config), list.Address, list.ShortAddress});
  }
  return links;
}

ADDR OurAddressIn(const MESSAGE &area, const TLinks &links, const TConfig &config) {
  const uint16_t mainZone = config.Addresses.Main().Zone;
  const bool inMainZone =
      links.empty() || std::ranges::any_of(links, [&](const TLink &link) { return link.Address.Zone == mainZone; });
  return OurAddressIn(area, inMainZone ? mainZone : links.front().Address.Zone, config);
}

const TLink *FindLink(const TLinks &links, const ADDR &fullAddress) {
  const auto link =
      std::ranges::find_if(links, [&](const TLink &one) { return SameAddress(one.Address, fullAddress); });
  return link == links.end() ? nullptr : &*link;
}

TOutboundTree OutboundOf(const TConfig &config) { return TOutboundTree(config.Outbound, config.Addresses.Main().Zone); }

Robot RobotNamed(std::string_view name) {
  if (EqualsNoCase(name, "Areafix") || EqualsNoCase(name, "AreaMgr")) return Robot::Areafix;
  return EqualsNoCase(name, "Raid") ? Robot::Raid : Robot::None;
}
