// The CRC-16 of XModem (polynomial 0x1021) and the CRC-32 of zip (0xEDB88320). No function inverts its result.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr uint32_t Crc32Start = 0xFFFFFFFF;

extern const std::array<uint16_t, 256> crctab;
extern const std::array<uint32_t, 256> cr3tab;

inline uint16_t Crc16(uint8_t b, uint16_t crc) { return crctab[(crc >> 8) ^ b] ^ static_cast<uint16_t>(crc << 8); }
inline uint32_t Crc32(uint8_t b, uint32_t crc) { return cr3tab[(crc ^ b) & 0xFF] ^ (crc >> 8); }

// The block forms: they take every byte of the view, zero bytes too.
uint16_t StringCrc16(std::string_view bytes, uint16_t start = 0);
uint32_t StringCrc32(std::string_view bytes, uint32_t start = Crc32Start);

// The key of a text whose letter case does not count, such as an echo tag: the CRC-32 of it in capitals.
uint32_t NoCaseKey(std::string_view text);
