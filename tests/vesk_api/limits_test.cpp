/*
 * Checks how user classes are read from, walked in and written to limits.dat. The tests build the
 * file byte by byte, act through one object that holds the fields of the current class, and
 * compare the whole file afterwards. Update and Delete depend on a class having been read first,
 * and a failed read or move clears the fields.
 */
#include "vesk_api/limits.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

// Builds one record of 137 bytes, a length that counts its own two bytes. The runs of r and the
// word carried lie outside the fields that the tests set, so comparing whole files shows that
// Update carries them over.
std::string Class(std::string_view key, uint16_t dayTime = 60) {
  return Le16(137) + Padded(key, 16) + Padded("carried", 32) + Le16(50) + Le32(1) + Le32(2) + Padded("", 30, 'r') +
         Le16(30) + Le16(dayTime) + Padded("", 12, 'r') + Le32(70000) + Padded("", 24, 'r') + Le16(1) + "\1";
}

class LimitClasses : public testing::Test {
 protected:
  TTestSystem System;
  TLimits Limits{System.Path("BBS")};
};

TEST_F(LimitClasses, ReadsAClassInAnyCaseAndOtherwiseHasNoLimits) {
  System.Write("BBS/limits.dat", Class("NEW", 5) + Class("VIP"));
  ASSERT_TRUE(Limits.Read("vip"));
  // The last three values are one byte each: Le16(1) gives the bytes 1 and 0, and the final
  // character gives the other 1.
  const std::vector<uint32_t> values = {Limits.Level,      Limits.AccessFlags, Limits.DenyFlags,
                                        Limits.CallTime,   Limits.DayTime,     Limits.DayDownloadKB,
                                        Limits.ForceLevel, Limits.ForceFlags,  Limits.ForceDenyFlags};
  EXPECT_EQ(values, (std::vector<uint32_t>{50, 1, 2, 30, 60, 70000, 1, 0, 1}));
  EXPECT_FALSE(Limits.Read("guest"));
  // The unary plus hands the macro a copy of the number instead of a reference to the field.
  EXPECT_EQ(+Limits.DayTime, 0);
}

TEST_F(LimitClasses, WalksAndUpdatesTheClassJustRead) {
  System.Write("BBS/limits.dat", Class("A") + Class("B"));
  ASSERT_TRUE(Limits.First() && Limits.Next());
  Limits.Key = "C";
  Limits.DayTime = 9;
  ASSERT_TRUE(Limits.Update());
  EXPECT_EQ(System.Read("BBS/limits.dat"), Class("A") + Class("C", 9));
  EXPECT_FALSE(Limits.Next());
  EXPECT_TRUE(Limits.Previous() && Limits.Key == "A");
  EXPECT_FALSE(Limits.Previous());
  EXPECT_EQ(Limits.Key, "");
}

// Keys are compared in any case, yet Update rewrites the class that was read, not an earlier one of the same name.
TEST_F(LimitClasses, UpdatesTheClassReadAmongClassesThatDifferOnlyInCase) {
  System.Write("BBS/limits.dat", Class("A") + Class("a"));
  ASSERT_TRUE(Limits.First() && Limits.Next());
  Limits.DayTime = 9;
  ASSERT_TRUE(Limits.Update());
  EXPECT_EQ(System.Read("BBS/limits.dat"), Class("A") + Class("a", 9));
}

TEST_F(LimitClasses, DeletesEveryRecordOfExactlyThatKeyOrNone) {
  System.Write("BBS/limits.dat", Class("A") + Class("a") + "torn");
  // Add appends a second A over the torn tail and leaves it current. Delete must then remove both
  // A records but keep the lower-case one.
  ASSERT_TRUE(Limits.First() && Limits.Add());
  {
    // Even the one record that would remain takes 137 bytes, so the rewrite can't fit in 100 and
    // the old file has to survive it.
    const TFileSizeLimit full(100);
    EXPECT_FALSE(Limits.Delete());
  }
  EXPECT_EQ(System.Read("BBS/limits.dat"), Class("A") + Class("a") + Class("A"));
  ASSERT_TRUE(Limits.Delete());
  EXPECT_EQ(System.Read("BBS/limits.dat"), Class("a"));
}

// The BBS only reads its classes, so a system without limits.dat stays without one.
TEST_F(LimitClasses, ReadingMakesNoFileAndNextBeginsAtTheFirstClass) {
  // Each call must fail for the next to run, so all three are tried on the missing file.
  EXPECT_FALSE(Limits.First() || Limits.Next() || Limits.Read("new"));
  EXPECT_FALSE(System.Exists("BBS/limits.dat"));
  EXPECT_FALSE(System.Exists("BBS"));

  System.Write("BBS/limits.dat", Class("A") + Class("B"));
  ASSERT_TRUE(Limits.Next());
  EXPECT_EQ(Limits.Key, "A");
}

TEST_F(LimitClasses, DeleteLeavesTheFieldsOfTheDeletedClass) {
  System.Write("BBS/limits.dat", Class("A", 7) + Class("B"));
  ASSERT_TRUE(Limits.Read("A") && Limits.Delete());
  EXPECT_EQ(Limits.Key, "A");
  EXPECT_EQ(+Limits.DayTime, 7);
  EXPECT_EQ(System.Read("BBS/limits.dat"), Class("B"));
  EXPECT_FALSE(Limits.Update()) << "the class is gone";
}

}  // namespace
