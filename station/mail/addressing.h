// Who is who in mail processing. Systems are told apart by their four numbers, and zone 0 is our main zone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/config.h"
#include "vesk_api/echolink.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/nodes.h"
#include "vesk_api/outbound_tree.h"

// The four numbers alone, with our main zone in place of none.
ADDR FullAddress(const ADDR &address, const TConfig &config);
ADDR FullAddress(std::string_view text, const TConfig &config);

bool IsOurAddress(std::string_view text, const TConfig &config);
// What we call ourselves in an area's packets for a link in that zone: the area's own address, else ours there.
ADDR OurAddressIn(const MESSAGE &area, uint16_t linkZone, const TConfig &config);

// Loads the system's record of nodes.dat, whatever domain either side has; never asks the nodelist.
bool FindNode(TNodes &nodes, const ADDR &address, const TConfig &config);

// One password field of every record of the system that FindNode could load; empty ones are left out. A node listed
// in several domains may hold its password in any of them. Nothing when nodes.dat cannot be read.
std::optional<std::vector<std::string>> NodePasswords(TNodes &nodes, const ADDR &address, TFixedText<32> NODES::*field,
                                                      const TConfig &config);
// Compared without regard to case.
bool IsOneOf(std::string_view password, const std::vector<std::string> &passwords);

// One link of an echo, by its full address.
struct TLink {
  ECHOLINK Settings;
  ADDR Address;
  std::string Text;
  std::string ShortText;  // without what it shares with the link before
};
using TLinks = std::vector<TLink>;

TLinks LinksOf(TLinkList &list, const TConfig &config);
// What we call ourselves in an area's SEEN-BY and PATH lines, which all its links read: the area's own address, else
// ours in the main zone, or in the zone of the first link where no link is in the main zone.
ADDR OurAddressIn(const MESSAGE &area, const TLinks &links, const TConfig &config);
// Null when the system is no link.
const TLink *FindLink(const TLinks &links, const ADDR &fullAddress);

TOutboundTree OutboundOf(const TConfig &config);

// The robots that answer netmail sent to one of our addresses.
enum class Robot { None, Areafix, Raid };
Robot RobotNamed(std::string_view name);
