/*
 * Checks published CRC values; StringCrc32 omits the final inversion, so its result can seed the
 * next piece.
 */
#include "vesk_api/support/crc.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc, GivesThePublishedCheckValues) {
  EXPECT_EQ(StringCrc16("123456789"), 0x31C3);
  EXPECT_EQ(StringCrc32("123456789"), ~0xCBF43926u);
  EXPECT_EQ(StringCrc32("fox jumps over the lazy dog", StringCrc32("The quick brown ")), ~0x414FA339u);
}

}  // namespace
