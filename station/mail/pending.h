// Echomail on its way out: each link has one pending packet (.xpr) in the outbound, which grows until a rule of the
// route file bundles it. To send a stored message to a link:
//
//   base.Read(number, Unwrapped);
//   trail.TakeFrom(base.Text);
//   trail.SeenBy.Add(link);
//   PrepareForExport(base, trail, area, OurAddressIn(area, links, config), config);
//   const TPackedEchoMail packed = PACKET::PackEchoMail(base);
//   pending.Add(link, area, base, packed);  ...  pending.Flush();
#pragma once

#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "mailstore/packet.h"
#include "station/mail/addressing.h"
#include "station/mail/seen_by.h"

inline constexpr std::string_view PendingExtension = "xpr";

// Turns the loaded text, whose trail has been taken, into that of an exported message: the "AREA:" line, our tear line
// on local mail, and the trail with `ours` (OurAddressIn the area) added. The stored message is not touched.
void PrepareForExport(TMailStore &message, TEchoTrail &trail, const MESSAGE &area, const ADDR &ours,
                      const TConfig &config);

// Opens a packet of the outbound for appending. A new one gets these addresses and the password of the node's record.
[[nodiscard]] bool OpenOutgoingPacket(PACKET &packet, std::string_view path, const ADDR &from, const ADDR &to,
                                      TNodes &nodes, const TConfig &config);

// Keeps the packets open, and holds LockMailProcessing, while it lives. Links are full addresses (FullAddress).
class TPendingPackets {
 public:
  explicit TPendingPackets(const TConfig &config);

  // Creates the link's packet and its directories when they are missing. Add does so too.
  [[nodiscard]] bool Open(const ADDR &link, const MESSAGE &area);
  // Appends the prepared message, as PACKET::PackEchoMail has packed it, addressed from us to the link. True only means
  // "accepted".
  [[nodiscard]] bool Add(const ADDR &link, const MESSAGE &area, const TMailStore &message,
                         const TPackedEchoMail &packed);
  // Whether everything accepted since the last Flush is in the files.
  [[nodiscard]] bool Flush();

  // For finishing what a stop cut short: from now on Add passes over a message that is among the last `count` of the
  // link's packet as this object first found it, where the run that was cut short may have written it.
  void LookBack(size_t count) { LookingBack = count; }

 private:
  PACKET *PacketFor(const ADDR &link, const MESSAGE &area);
  bool HeldLately(const ADDR &link, const TMailStore &message);

  const TConfig &Cfg;
  TFileLock Lock;
  TNodes Nodes;
  std::unordered_map<uint64_t, PACKET> Packets;  // by AddressKey; looked up twice for each copy
  bool WriteFailed = false;                      // in a packet that has been closed since the last Flush
  size_t LookingBack = 0;
  std::map<uint64_t, std::unordered_set<uint32_t>> Lately;  // by AddressKey
};
