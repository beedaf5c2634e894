/*
 * Pins down the exact results of the DOS-style functions for text, files and time, and how the
 * fixed-size text types cut, pad and compare their contents.
 */
#include "common/linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/test_system.h"

namespace {

TEST(Portability, ComparesIgnoringOnlyAsciiCase) {
  EXPECT_EQ(stricmp("abc", "ABC"), 0);
  // Letters are folded to upper case, and the end of "ab" counts as 0, which gives 0 - 'C'.
  EXPECT_EQ(stricmp("ab", "abc"), -'C');
  // The byte counts as the signed value -127; as 129 it would sort after 'A'.
  EXPECT_LT(stricmp("\x81", "A"), 0);
  EXPECT_EQ(strnicmp("SEEN-BY: 1", "seen-by: 2", 9), 0);
  EXPECT_EQ(strnicmp("ab", "AB", 10), 0);

  char text[] = "aZ\x84-1";
  EXPECT_STREQ(strupr(text), "AZ\x84-1");
  EXPECT_STREQ(strlwr(text), "az\x84-1");
}

TEST(Portability, MeasuresAndCutsOpenFiles) {
  const TTestSystem system;
  const TDescriptor file(sopen(system.Write("a", "0123456789").c_str(), O_RDWR, 0, 0600));
  ASSERT_TRUE(chsize(file.Get(), 4));
  EXPECT_EQ(filelength(file.Get()), 4);
  EXPECT_EQ(tell(file.Get()), 0);
  EXPECT_EQ(filelength(-1), -1);
  EXPECT_EQ(tell(-1), -1);
}

TEST(Portability, TellsTheLocalDateAndTimeInWholeSeconds) {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  dosdate_t date{};
  _dos_getdate(&date);
  dostime_t clock{};
  _dos_gettime(&clock);
  // The clock is read several times. Midnight also changes the hour, so this check covers the date
  // as well.
  if (local.tm_hour != clock.hour) GTEST_SKIP() << "the hour turned meanwhile";
  EXPECT_EQ(date.day, local.tm_mday);
  EXPECT_EQ(date.month, local.tm_mon + 1);
  EXPECT_EQ(date.year, static_cast<uint32_t>(local.tm_year + 1900));
  EXPECT_EQ(date.dayofweek, local.tm_wday);
  EXPECT_EQ(clock.hsecond, 0);
}

TEST(FixedText, CutsAndZeroesOnAssignment) {
  TFixedText<6> text("abcdefgh");
  EXPECT_EQ(text, "abcde");
  // The source lies inside the target itself, so the assignment has to cope with overlap before it
  // zeroes the rest.
  text = text.View().substr(3);
  EXPECT_EQ(BytesOf(text), Padded("de", 6));
  EXPECT_EQ(text, TFixedText<9>("de"));
  EXPECT_EQ(text, TFixedText<6>("de"));
  EXPECT_EQ(std::string("de"), text);
  EXPECT_EQ(std::string_view("de"), text);
  text = TFixedText<9>("other");
  EXPECT_NE(text, std::string_view("de"));
}

TEST(FixedText, NeverReadsPastItsField) {
  // TFixedText keeps its last byte for the terminator and gives three characters, while
  // TPaddedText may fill all four.
  EXPECT_EQ(RecordFrom<TFixedText<4>>("abcdefg"), "abc");
  EXPECT_EQ(RecordFrom<TPaddedText<4>>("abcdefg"), "abcd");
}

}  // namespace
