/*
 * Checks that TProtocol finds its record by key in a file that other objects rewrite. Both tests
 * build protocol.dat from Record, edit or delete through a loaded object, and compare the whole
 * file or the current key.
 */
#include "vesk_api/protocol.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

// The leading word is the record's length, itself included: 2 + 16 + 64 + 4 + 4 * 64 + 4 * 32 + 6
// = 476.
std::string Record(std::string_view key, uint16_t cpsWord = 4) {
  return Le16(476) + Padded(key, 16) + Padded("Name", 64) + "\1\1rr" + Padded("sz %1", 64) + Padded("r", 64) +
         Padded("log", 64) + Padded("list", 64) + Padded("%1", 32) + Padded("r", 32) + Padded("z", 32) +
         Padded("r", 32) + Le16(2) + Le16(3) + Le16(cpsWord);
}

TEST(ProtocolFile, UpdateFindsItsRecordAfterAnotherLineMovedIt) {
  const TTestSystem system;
  system.Write("protocol.dat", Record("X") + Record("ZMODEM") + Record("Y") + "torn");
  TProtocol protocol(system.Path());
  ASSERT_TRUE(protocol.Read("zmodem"));
  EXPECT_EQ(protocol.DownloadCmd.Str() + protocol.LogFile.Str() + protocol.ListFile.Str() +
                protocol.DownloadString.Str() + protocol.DownloadKeyword.Str(),
            "sz %1loglist%1z");
  EXPECT_TRUE(protocol.Active && protocol.Batch && protocol.FilenameWord == 2);

  // Deleting X moves ZMODEM from place 1 to 0 and drops the torn tail.
  TProtocol other(system.Path());
  ASSERT_TRUE(other.First() && other.Delete());
  protocol.CpsWord = 9;
  ASSERT_TRUE(protocol.Update());
  EXPECT_EQ(system.Read("protocol.dat"), Record("ZMODEM", 9) + Record("Y"));
}

TEST(ProtocolFile, DeleteRemovesEveryRecordOfTheKeyAndMovesToANeighbour) {
  const TTestSystem system;
  system.Write("protocol.dat", Record("A") + Record("B") + Record("A") + Record("a") + Record("C"));
  TProtocol protocol(system.Path());
  ASSERT_TRUE(protocol.First());
  EXPECT_FALSE(protocol.Previous());
  ASSERT_TRUE(protocol.Next() && protocol.Next());
  {
    const TFileSizeLimit limit(500);
    EXPECT_FALSE(protocol.Delete());
  }
  // Read ignores case, yet Delete takes only exact keys: both A go, while a stays and becomes
  // current.
  for (const char *current : {"a", "C", "B", ""}) {
    ASSERT_TRUE(protocol.Delete());
    EXPECT_EQ(protocol.Key, current);
  }
  EXPECT_EQ(system.Read("protocol.dat"), "");
}

}  // namespace
