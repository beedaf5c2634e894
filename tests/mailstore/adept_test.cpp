/*
 * Builds the bytes of data records and index entries by hand and compares them with the files that
 * ADEPT writes, or gives them to ADEPT to read, change and pack.
 */
#include "mailstore/adept.h"

#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/test_system.h"

namespace {

std::string Record(uint32_t number, uint32_t textOffset, uint16_t attribute, char status = 0,
                   std::string_view date = "24 Mar 97  10:20:30") {
  // The second word is the size of the whole record: the fields add up to 295 bytes.
  return Le16(0) + Le16(295) + Padded("A", 60) + Padded("BC", 60) + Padded("\x82", 70) + Padded(date, 39) +
         Padded(Le32(number), 12) + Le32(4) + Padded(Le32(textOffset), 16) + Le16(2) + Le16(100) + Le16(2) + Le16(0) +
         Le16(2) + Le16(100) + Le16(1) + Le16(0) + Le16(0) + Le16(attribute) + Padded({&status, 1}, 10);
}

std::string Entry(uint32_t number) {
  // The first three words are the byte sums of To, From and Subject, so "BC" gives 66 + 67 = 133.
  // The byte \x82 counts unsigned, as 130.
  return Padded(Le16('B' + 'C') + Le16('A') + Le16(0x82), 10) + Padded(Le32(number), 12);
}

TEST(Adept, WritesTheFormat) {
  const TTestSystem system;
  ADEPT base("a");
  for (const char *text : {"one", "two"}) {
    ComposeMessage(base, "\x82", {text});
    base.From = "A";
    base.To = "BC";
    base.Local = base.Hold = base.FileAttach = true;
    ASSERT_TRUE(base.Add());
  }
  // Of the three flags set above, the expected attribute 0x100 shows a single bit.
  EXPECT_EQ(system.Read("a.Data"), Record(1, 0, 0x100) + Record(2, 4, 0x100));
  EXPECT_EQ(system.Read("a.Index"), Entry(1) + Entry(2));
  EXPECT_EQ(system.Read("a.Text"), "one\rtwo\r");
}

TEST(Adept, ChangesAndPacksABaseOfAnotherProgram) {
  const TTestSystem system;
  system.Write("a.Data", Record(4, 0, 0) + Record(5, 4, 0, 1) + Record(6, 8, 0x4001));
  system.Write("a.Index", Entry(4) + Entry(5) + Entry(6));
  system.Write("a.Text", "one\rtwo\rsix\r");
  ADEPT base("a");
  EXPECT_THAT(LinesOf(base, 6), testing::ElementsAre("six"));
  EXPECT_TRUE(base.Private);
  EXPECT_EQ(base.Arrived, (MDATE{24, 3, 1997, 10, 20, 30}));
  EXPECT_EQ(base.UidToMsgn(6), 6);

  base.Flags() = {.Sent = true};
  ASSERT_TRUE(base.WriteHeader(6) && base.Pack());
  // The attribute goes from 0x4001 to 0x4008: Private is cleared, Sent is set and the bit 0x4000
  // stays. Record 5, with status 1, disappears, and message 6 keeps its number while its text
  // moves from offset 8 to 4.
  EXPECT_EQ(system.Read("a.Data"), Record(4, 0, 0) + Record(6, 4, 0x4008));
  EXPECT_EQ(system.Read("a.Index"), Entry(4) + Entry(6));
  EXPECT_EQ(system.Read("a.Text"), "one\rsix\r");
}

TEST(Adept, ReadsTwoDigitYearsFrom1980) {
  const TTestSystem system;
  system.Write("a.Data", Record(1, 0, 0, 0, " 1 Jan 79  00:00:00") + Record(2, 0, 0, 0, " 1 Jan 80  00:00:00"));
  ADEPT base("a");
  for (const auto &[number, year] : {std::pair(1, 2079), std::pair(2, 1980)}) {
    ASSERT_TRUE(base.ReadHeader(number));
    EXPECT_EQ(base.Written.Year, year);
  }
}

}  // namespace
