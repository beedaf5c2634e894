#include "vesk_api/log.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"

namespace {

TEST(Log, WritesOneLineForEachMessageWhileItIsOpen) {
  const TTestSystem system;
  TFakeClock clock;
  clock.SetLocalTime(1998, 3, 5, 14, 7, 9);
  TLog log;
  ASSERT_TRUE(log.Open("logs/vesk1.log"));
  log.Write("+Begin, v%s (Linux)", "2.99.37");
  log.Suspend();
  log.Write("!lost");
  log.Resume();
  log.WriteBlank();
  log.Write("*%s", "a\r\n+ forged\x1B[2J");
  EXPECT_EQ(system.Read("logs/vesk1.log"),
            "+ 05 Mar 14:07:09 VESK Begin, v2.99.37 (Linux)\n\n* 05 Mar 14:07:09 VESK a  + forged [2J\n");
}

}  // namespace
