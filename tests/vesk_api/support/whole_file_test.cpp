#include "vesk_api/support/whole_file.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

using TCounted = THeadedRecords<uint32_t, uint16_t>;

// Bytes too few for the header read as zeros, and a torn last record is dropped when the file goes back.
TEST(EditFile, ReadsAHeaderAndTheWholeRecordsAfterIt) {
  const TTestSystem system;
  const std::pair<std::string, std::string> cases[] = {
      {"", Le32(1) + Le16(9)},
      {"\2", Le32(3) + Le16(9)},
      {Le32(5) + Le16(7) + "t", Le32(6) + Le16(7) + Le16(9)},
  };
  for (const auto &[before, after] : cases) {
    system.Write("counted.dat", before);
    ASSERT_TRUE(EditFile<TCounted>("counted.dat", [](TCounted &counted) {
      counted.Head++;
      counted.Records.push_back(9);
      return true;
    }));
    EXPECT_EQ(system.Read("counted.dat"), after) << before.size();
  }
  EXPECT_FALSE(EditFile<TCounted>("counted.dat", [](TCounted &) { return false; }));
  EXPECT_TRUE(EditFile<TCounted>("missing.dat", [](TCounted &counted) { return counted.Records.empty(); }));
  EXPECT_TRUE(system.Exists("missing.dat"));
}

}  // namespace
