/*
 * Checks which text GetOrigin picks from the message, origin.txt or the system name, and how
 * AddressInOrigin finds the address at a line's end.
 */
#include "mailstore/compose.h"

#include <gmock/gmock.h>

#include <set>

#include "tests/support/test_system.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"

namespace {

TEST(Compose, ChoosesTheOrigin) {
  const TTestSystem system;
  TConfig config;
  config.SystemName = "Board";
  const auto origin = [&](uint16_t index) { return GetOrigin({.OriginIndex = index}, config); };
  EXPECT_EQ(origin(OriginRandom), "Board");

  system.Write("origin.txt", "One\r\n" + std::string(200, 'x') + "\nThree");
  EXPECT_EQ(origin(OriginDefault), "Board");
  EXPECT_EQ(origin(2), std::string(63, 'x'));
  EXPECT_EQ(origin(3), "Three");
  EXPECT_EQ(origin(4), "Board");
  // A text of the message's own wins over the first line of the file.
  EXPECT_EQ(GetOrigin({.OriginIndex = 1, .Origin = TFixedText<80>("Own")}, config), "Own");
  std::set<std::string> drawn;
  // With three lines, 200 draws miss one with a chance of about 3 × (2/3)^200, which is
  // practically nil.
  for (int i = 0; i < 200; i++) drawn.insert(origin(OriginRandom));
  EXPECT_EQ(drawn.size(), 3);
}

TEST(Compose, FindsTheAddressInAnOriginLine) {
  for (const char *line : {" * Origin: A (b) c (2:1/3) ", " * Origin: Board 2:1/3", " * Origin: 2:1/3"}) {
    EXPECT_EQ(AddressInOrigin(line), "2:1/3") << line;
  }
}

}  // namespace
