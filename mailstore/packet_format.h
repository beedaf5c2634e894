// A FidoNet mail packet:
//
//   PKTHDR or PKTHDR22
//   for each message: PKTMSG, then its date, addressee, sender, subject and text, each ended by a NUL
//   two zero bytes
#pragma once

#include <cstdint>
#include <optional>

#include "common/fixed_text.h"
#include "mailstore/kludges.h"

// Types 2 and 2+. In a plain type 2 header everything from AuxNet on is filler.
struct [[gnu::packed]] PKTHDR {
  uint16_t OrigNode;
  uint16_t DestNode;
  uint16_t Year;
  uint16_t Month;  // 0 = January
  uint16_t Day;
  uint16_t Hour;
  uint16_t Minute;
  uint16_t Second;
  uint16_t Baud;
  uint16_t PacketType;
  uint16_t OrigNet;
  uint16_t DestNet;
  uint8_t ProductCode;
  uint8_t Revision;
  TPaddedText<8> Password;
  uint16_t QOrigZone;
  uint16_t QDestZone;
  uint16_t AuxNet;    // a point's net, when OrigNet is 65535
  uint16_t CapValid;  // CapWord with its bytes swapped
  uint8_t ProductCodeHigh;
  uint8_t RevisionMinor;
  uint16_t CapWord;
  uint16_t OrigZone;
  uint16_t DestZone;
  uint16_t OrigPoint;
  uint16_t DestPoint;
  uint32_t ProductData;
};
static_assert(sizeof(PKTHDR) == 58);

// Type 2.2.
struct [[gnu::packed]] PKTHDR22 {
  uint16_t OrigNode;
  uint16_t DestNode;
  uint16_t OrigPoint;
  uint16_t DestPoint;
  uint8_t Reserved[8];
  uint16_t SubVersion;
  uint16_t PacketType;
  uint16_t OrigNet;
  uint16_t DestNet;
  uint8_t ProductCode;
  uint8_t Revision;
  TPaddedText<8> Password;
  uint16_t OrigZone;
  uint16_t DestZone;
  TPaddedText<8> OrigDomain;
  TPaddedText<8> DestDomain;
  uint32_t ProductData;
};
static_assert(sizeof(PKTHDR22) == sizeof(PKTHDR));

inline constexpr uint16_t PackedMessageType = 2;
inline constexpr std::string_view PacketTerminator{"\0\0", 2};

struct [[gnu::packed]] PKTMSG {
  uint16_t MsgType;
  uint16_t OrigNode;
  uint16_t DestNode;
  uint16_t OrigNet;
  uint16_t DestNet;
  uint16_t Attribute;
  uint16_t Cost;
};
static_assert(sizeof(PKTMSG) == 14);

// What a packet header says, whichever its type.
struct TPacketHeader {
  TEnds Ends;
  TPaddedText<8> FromDomain{};
  TPaddedText<8> ToDomain{};
  TPaddedText<8> Password{};
  MDATE Date{};  // the current time for type 2.2, which has none

  // Nothing when it is no packet header.
  static std::optional<TPacketHeader> Decode(const PKTHDR &stored);
  // As type 2+.
  PKTHDR Encode() const;
};
