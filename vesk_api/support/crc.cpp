/*
 * Builds the CRC tables at compile time and runs text through them, the CRC-16 by single bytes and
 * the CRC-32 by eight at once with a bytewise tail. The result of one call can be the `start` of
 * the next, so a long text may come in pieces.
 */
#include "vesk_api/support/crc.h"

#include "vesk_api/support/text.h"

#include <cstring>

namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (unsigned byte = 0; byte < table.size(); byte++) {
    uint16_t crc = byte << 8;
    for (int bit = 0; bit < 8; bit++) crc = (crc << 1) ^ (crc & 0x8000 ? 0x1021 : 0);
    table[byte] = crc;
  }
  return table;
}

// Slice n holds the CRC of each byte followed by n zero bytes, so that eight bytes can be folded in at once.
constexpr auto Crc32Slices = [] {
  std::array<std::array<uint32_t, 256>, 8> slices{};
  for (uint32_t byte = 0; byte < 256; byte++) {
    uint32_t crc = byte;
    for (auto &slice : slices) {
      for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
      slice[byte] = crc;
    }
  }
  return slices;
}();

}  // namespace

constinit const std::array<uint16_t, 256> crctab = MakeCrc16Table();
constinit const std::array<uint32_t, 256> cr3tab = Crc32Slices[0];

uint16_t StringCrc16(std::string_view bytes, uint16_t start) {
  for (const char byte : bytes) start = Crc16(byte, start);
  return start;
}

uint32_t StringCrc32(std::string_view bytes, uint32_t start) {
  uint32_t crc = start;
  for (uint64_t word = 0; bytes.size() >= sizeof word; bytes.remove_prefix(sizeof word)) {
    std::memcpy(&word, bytes.data(), sizeof word);
    // The running CRC goes into the low half of the word, where a little-endian machine has the
    // first four bytes. The first byte has seven more behind it, hence slice 7 for i = 0.
    word ^= crc;
    crc = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 8; i++) crc ^= Crc32Slices[7 - i][(word >> (8 * i)) & 0xFF];
  }
  for (const char byte : bytes) crc = Crc32(byte, crc);
  return crc;
}

uint32_t NoCaseKey(std::string_view text) { return StringCrc32(ToUpper(text)); }
