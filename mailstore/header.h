// The header of a message as every base shows it, and the stored forms of its flags and addresses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "common/linux.h"
#include "mailstore/date.h"

struct TMessageFlags {
  bool Crash = false;
  bool Direct = false;
  bool FileAttach = false;   // the subject names files to send
  bool FileRequest = false;  // the subject names files requested
  bool Hold = false;
  bool Immediate = false;
  bool InTransit = false;
  bool KillSent = false;
  bool Local = false;  // written on this system
  bool Private = false;
  bool ReceiptRequest = false;
  bool Received = false;  // read by the addressee
  bool Sent = false;

  bool operator==(const TMessageFlags &) const = default;
};

// Copy one with `target.Header() = source.Header()`, or only its flags with Flags().
struct TMessageHeader : TMessageFlags {
  TFixedText<64> From;
  TFixedText<64> To;
  TFixedText<72> Subject;
  MDATE Written;
  MDATE Arrived;
  TFixedText<64> FromAddress;  // zone:net/node[.point], or an e-mail address in the Internet bases
  TFixedText<64> ToAddress;
  uint32_t NextReply = 0;
  uint32_t ReplyTo = 0;

  TMessageHeader &Header() { return *this; }
  const TMessageHeader &Header() const { return *this; }
  TMessageFlags &Flags() { return *this; }
  const TMessageFlags &Flags() const { return *this; }
};

// One row of a format's attribute table. A flag with several bits reads as set only when all of them are.
struct TFlagBit {
  bool TMessageFlags::*Flag;
  uint32_t Bits;
};
using TFlagTable = std::span<const TFlagBit>;

// The FidoNet attribute word, as packets, *.MSG files and Squish store it.
inline constexpr TFlagBit FidoFlagBits[] = {
    {&TMessageFlags::Private, 0x0001},     {&TMessageFlags::Crash, 0x0002},
    {&TMessageFlags::Received, 0x0004},    {&TMessageFlags::Sent, 0x0008},
    {&TMessageFlags::FileAttach, 0x0010},  {&TMessageFlags::KillSent, 0x0080},
    {&TMessageFlags::Local, 0x0100},       {&TMessageFlags::Hold, 0x0200},
    {&TMessageFlags::FileRequest, 0x0800}, {&TMessageFlags::ReceiptRequest, 0x1000},
};

// The stored word with the table's bits taken from the flags; its other bits stay.
uint32_t FlagsToBits(const TMessageFlags &flags, TFlagTable table, uint32_t stored = 0);
// Sets or clears the table's flags; the others stay.
void BitsToFlags(uint32_t stored, TFlagTable table, TMessageFlags &flags);

// An address as the formats store it.
struct [[gnu::packed]] STOREDADDR {
  uint16_t Zone;
  uint16_t Net;
  uint16_t Node;
  uint16_t Point;

  // Reads [zone:][net/]node[.point][@domain]; what is missing is 0.
  static STOREDADDR Parse(std::string_view text);
  // The same for a header field that is being stored, which loses its domain.
  static STOREDADDR Take(TFixedText<64> &field);
  static STOREDADDR From(const ADDR &address) { return {address.Zone, address.Net, address.Node, address.Point}; }
  // "zone:net/node.point", also when the point is 0.
  std::string String() const;
  bool SameNetAndNode(STOREDADDR other) const { return Net == other.Net && Node == other.Node; }
  bool operator==(const STOREDADDR &) const = default;
};
static_assert(sizeof(STOREDADDR) == 8);
