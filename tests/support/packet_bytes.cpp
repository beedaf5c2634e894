/*
 * Writes packet headers and messages field by field, numbers with the low byte first, for a test
 * to join into a packet.
 */
#include "tests/support/packet_bytes.h"

#include "tests/support/test_system.h"
#include "vesk_api/address.h"

std::string PacketHeaderBytes(std::string_view from, std::string_view to, std::string_view password) {
  const ADDR origin = ParseAddress(from);
  const ADDR destination = ParseAddress(to);
  const std::string zones = Le16(origin.Zone) + Le16(destination.Zone);
  // The month counts from 0, so 2 is March.
  const std::string date = Le16(1997) + Le16(2) + Le16(24) + Le16(10) + Le16(20) + Le16(30);
  return Le16(origin.Node) + Le16(destination.Node) + date + Le16(0) + Le16(2) + Le16(origin.Net) +
         Le16(destination.Net) + Le16(0xFE) + Padded(password, 8) + zones + Le16(0) + Le16(0x0100) + Le16(0) + Le16(1) +
         zones + Le16(origin.Point) + Le16(destination.Point) + Le32(0);
}

std::string TPackedMessage::Bytes() const {
  const ADDR origin = ParseAddress(FromAddress);
  const ADDR destination = ParseAddress(ToAddress);
  // The date is a fixed field of 20 bytes, 19 characters and a zero, so another date must keep
  // that length. The texts after it may have various lengths, each ended by its zero.
  return Le16(2) + Le16(origin.Node) + Le16(destination.Node) + Le16(origin.Net) + Le16(destination.Net) +
         Le16(Attribute) + Le16(0) + Date + '\0' + To + '\0' + From + '\0' + Subject + '\0' + Text + '\0';
}
