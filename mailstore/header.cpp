/*
 * Converts flags to and from the attribute words of the formats through a table, and addresses to
 * and from their stored form.
 */
#include "mailstore/header.h"

#include <charconv>
#include <iterator>
#include <utility>

#include "vesk_api/address.h"

uint32_t FlagsToBits(const TMessageFlags &flags, TFlagTable table, uint32_t stored) {
  for (const auto &[flag, bits] : table) stored = flags.*flag ? stored | bits : stored & ~bits;
  return stored;
}

void BitsToFlags(uint32_t stored, TFlagTable table, TMessageFlags &flags) {
  // With a two-bit flag such as 0x0060, a stored 0x0020 reads as not set.
  for (const auto &[flag, bits] : table) flags.*flag = (stored & bits) == bits;
}

STOREDADDR STOREDADDR::Parse(std::string_view text) { return From(ParseAddress(text.substr(0, text.find('@')))); }

STOREDADDR STOREDADDR::Take(TFixedText<64> &field) {
  const std::string_view text = field;
  field = text.substr(0, text.find('@'));
  return Parse(field);
}

// Made without the formatter, since reading a packet makes two for every message.
std::string STOREDADDR::String() const {
  char text[sizeof "65535:65535/65535.65535"];
  char *end = text;
  // The NUL marks the last number, after which no separator follows; a point of 0 is still
  // written, as in 2:280/464.0.
  for (const auto &[number, separator] : {std::pair{Zone, ':'}, {Net, '/'}, {Node, '.'}, {Point, '\0'}}) {
    end = std::to_chars(end, std::end(text), number).ptr;
    if (separator != '\0') *end++ = separator;
  }
  return {text, end};
}
