/*
 * Translates between the 58 bytes at the front of a packet and TPacketHeader. Decoding checks the
 * type word, which both layouts keep at the same place, then picks the 2.2 layout by its
 * subversion, and otherwise believes the 2+ fields only if the capability words agree. Encoding
 * has a single form, 2+, with the zones in both of their places.
 */
#include "mailstore/packet_format.h"

#include <bit>

#include "common/version.h"

namespace {

constexpr uint16_t PacketType2 = 2;
constexpr uint16_t SubVersion22 = 2;
constexpr uint16_t Capability2Plus = 0x0001;
constexpr uint16_t NetOfPoint = 0xFFFF;

constexpr uint16_t Swapped(uint16_t word) { return std::rotl(word, 8); }

bool IsType2Plus(const PKTHDR &stored) {
  // 0x0001 must be matched by 0x0100. Zero filler passes the comparison too, so the capability bit
  // has to be tested as well.
  return Swapped(stored.CapValid) == stored.CapWord && (stored.CapWord & Capability2Plus);
}

TPacketHeader DecodeType22(const PKTHDR22 &stored) {
  return {.Ends = {{stored.OrigZone, stored.OrigNet, stored.OrigNode, stored.OrigPoint},
                   {stored.DestZone, stored.DestNet, stored.DestNode, stored.DestPoint}},
          .FromDomain = stored.OrigDomain,
          .ToDomain = stored.DestDomain,
          .Password = stored.Password,
          .Date = MDATE::Now()};
}

TEnds EndsOf(const PKTHDR &stored) {
  TEnds ends{{stored.QOrigZone, stored.OrigNet, stored.OrigNode, 0},
             {stored.QDestZone, stored.DestNet, stored.DestNode, 0}};
  if (!IsType2Plus(stored)) return ends;

  // A zero here leaves the zone taken from QOrigZone or QDestZone above.
  if (stored.OrigZone != 0) ends.From.Zone = stored.OrigZone;
  if (stored.DestZone != 0) ends.To.Zone = stored.DestZone;
  if (stored.OrigNet == NetOfPoint) ends.From.Net = stored.AuxNet;
  ends.From.Point = stored.OrigPoint;
  ends.To.Point = stored.DestPoint;
  return ends;
}

// The stored month counts from 0, so 0 becomes 1 for January; Encode takes the one off again.
MDATE DateOf(const PKTHDR &stored) {
  return {{.Day = static_cast<uint8_t>(stored.Day),
           .Month = static_cast<uint8_t>(stored.Month + 1),
           .Year = stored.Year,
           .Hour = static_cast<uint8_t>(stored.Hour),
           .Minute = static_cast<uint8_t>(stored.Minute),
           .Second = static_cast<uint8_t>(stored.Second)}};
}

}  // namespace

std::optional<TPacketHeader> TPacketHeader::Decode(const PKTHDR &stored) {
  if (stored.PacketType != PacketType2) return std::nullopt;
  // SubVersion lies on the bytes that PKTHDR calls Baud, so a 2 there selects the 2.2 layout.
  if (const auto as22 = std::bit_cast<PKTHDR22>(stored); as22.SubVersion == SubVersion22) return DecodeType22(as22);
  return TPacketHeader{.Ends = EndsOf(stored), .Password = stored.Password, .Date = DateOf(stored)};
}

PKTHDR TPacketHeader::Encode() const {
  PKTHDR stored{};
  stored.OrigZone = stored.QOrigZone = Ends.From.Zone;
  stored.OrigNet = Ends.From.Net;
  stored.OrigNode = Ends.From.Node;
  stored.OrigPoint = Ends.From.Point;
  stored.DestZone = stored.QDestZone = Ends.To.Zone;
  stored.DestNet = Ends.To.Net;
  stored.DestNode = Ends.To.Node;
  stored.DestPoint = Ends.To.Point;
  stored.Year = Date.Year;
  stored.Month = Date.Month - 1;
  stored.Day = Date.Day;
  stored.Hour = Date.Hour;
  stored.Minute = Date.Minute;
  stored.Second = Date.Second;
  stored.PacketType = PacketType2;
  stored.ProductCode = SystemProductCode;
  stored.Password = Password;
  stored.CapWord = Capability2Plus;
  stored.CapValid = Swapped(Capability2Plus);
  return stored;
}
