#include "mailstore/header.h"

#include "vesk_api/address.h"
#include "vesk_api/support/format.h"

uint32_t FlagsToBits(const TMessageFlags &flags, TFlagTable table, uint32_t stored) {
  for (const auto &[flag, bits] : table) stored = flags.*flag ? stored | bits : stored & ~bits;
  return stored;
}

void BitsToFlags(uint32_t stored, TFlagTable table, TMessageFlags &flags) {
  for (const auto &[flag, bits] : table) flags.*flag = (stored & bits) == bits;
}

STOREDADDR STOREDADDR::Parse(std::string_view text) {
  const ADDR address = ParseAddress(text.substr(0, text.find('@')));
  return {address.Zone, address.Net, address.Node, address.Point};
}

STOREDADDR STOREDADDR::Take(TFixedText<64> &field) {
  const std::string_view text = field;
  field = text.substr(0, text.find('@'));
  return Parse(field);
}

std::string STOREDADDR::String() const { return Format("%u:%u/%u.%u", Zone, Net, Node, Point); }
