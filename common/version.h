// How the system names itself in banners, kludges, packet headers and handshakes.
#pragma once

#include <cstdint>

inline constexpr char SystemProductName[] = "ZuzoVAD";
inline constexpr char SystemVersion[] = "2.99.37";
inline constexpr uint8_t SystemVersionMajor = 2;
inline constexpr uint8_t SystemVersionMinor = 99;
inline constexpr uint8_t SystemProductCode = ZUZOVAD_PRODUCT_CODE;
