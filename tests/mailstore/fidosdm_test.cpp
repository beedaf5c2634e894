/*
 * Checks the store that keeps each message as a numbered .msg file in a directory. The tests
 * compare files with bytes built by StoredMessage, or write such files and read them back. The
 * header has no room for zones and points, so these travel as kludges in the text and are complete
 * only after Read. File 1.msg can hold the high water mark, so new messages start at 2, and the
 * mark also influences the numbers that Add gives.
 */
#include "mailstore/fidosdm.h"

#include <gmock/gmock.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;

// From 234/5 to 5020/100.
std::string StoredMessage(uint16_t attribute, std::string_view text, uint16_t replyTo = 0, uint16_t nextReply = 0,
                          std::string_view date = "24 Mar 97  10:20:30") {
  // The fields add up to a header of 190 bytes, with the reply link at 184, the attributes at 186
  // and the next reply at 188. The text follows and ends with a zero byte.
  return Padded("Ann", 36) + Padded("Bob", 36) + Padded("Hello", 72) + Padded(date, 20) + Le16(0) + Le16(100) +
         Le16(5) + Le16(0) + Le16(234) + Le16(5020) + Padded("", 8) + Le16(replyTo) + Le16(attribute) +
         Le16(nextReply) + std::string(text) + '\0';
}

class MsgDirectory : public testing::Test {
 protected:
  TTestSystem System;
  FIDOSDM Base{System.MakeDirectory("Area")};
};

TEST_F(MsgDirectory, StoresNetMailWithTheKludgesThatItsHeaderNeeds) {
  Base.From = "Ann";
  Base.To = "Bob";
  Base.Subject = "Hello";
  Base.FromAddress = "1:234/5.3";
  Base.ToAddress = "2:5020/100.7";
  Base.Written = {24, 3, 1997, 10, 20, 30};
  Base.Private = Base.Local = true;
  Base.ReplyTo = 4;
  Base.NextReply = 9;
  // INTL and FMPT are put before the text, while the TOPT that the caller supplied is kept and not
  // added twice.
  ASSERT_TRUE(Base.Add({"\001TOPT 7", "Text"}));
  // With an Origin line in the text, no address kludges are added, although the addresses are the
  // same as before.
  ASSERT_TRUE(Base.Add({"Text", " * Origin: Here"}));
  EXPECT_EQ(System.Read("Area/2.msg"),
            StoredMessage(0x0101, "\001INTL 2:5020/100 1:234/5\r\001FMPT 3\r\001TOPT 7\rText\r", 4, 9));
  EXPECT_EQ(System.Read("Area/3.msg"), StoredMessage(0x0101, "Text\r * Origin: Here\r", 4, 9));
}

TEST_F(MsgDirectory, ReadsZonesAndPointsFromTheText) {
  System.Write("Area/5.msg",
               StoredMessage(0x0208, "\001INTL 2:5020/100 1:234/6\r\n\001FMPT 3\r\001FLAGS K/S DIR\rend") + "junk");
  ASSERT_TRUE(Base.ReadHeader(5));
  // ReadHeader does not look at the text, so zone and point are still absent.
  EXPECT_EQ(Base.FromAddress, "234/5");
  ASSERT_TRUE(Base.Read(5, 79));
  // INTL names 1:234/6 as the sender but the header says 234/5, so its zone is not taken and stays
  // 0. The destination does match and gets zone 2. FMPT supplies point 3 in either case.
  EXPECT_EQ(Base.FromAddress, "0:234/5.3");
  EXPECT_EQ(Base.ToAddress, "2:5020/100.0");
  EXPECT_EQ(Base.Flags(), (TMessageFlags{.Direct = true, .Hold = true, .Sent = true}));
  EXPECT_EQ(Base.Written, (MDATE{24, 3, 1997, 10, 20, 30}));
  // CR LF counts as one line end, a last line needs none, and what follows the zero byte is not
  // text.
  EXPECT_THAT(Base.Text, ElementsAre("\001INTL 2:5020/100 1:234/6", "\001FMPT 3", "\001FLAGS K/S DIR", "end"));
}

TEST_F(MsgDirectory, ReadsTwoDigitYearsFrom1990) {
  System.Write("Area/2.msg", StoredMessage(0, "", 0, 0, " 1 Jan 89  00:00:00"));
  System.Write("Area/3.msg", StoredMessage(0, "", 0, 0, "Mon  1 Jan 90 00:00"));
  for (const auto &[number, year] : {std::pair(2, 2089), std::pair(3, 1990)}) {
    ASSERT_TRUE(Base.ReadHeader(number));
    EXPECT_EQ(Base.Written.Year, year);
  }
}

TEST_F(MsgDirectory, ListsOnlyNumberedFilesAndSeesNewOnesAtOnce) {
  for (const char *name : {"10.msg", "2.msg", "7.MSG", "7.msg", "0.msg", "notes.msg", "7.msg.bak"}) {
    System.Write(JoinPath("Area", name), "short");
  }
  // Messages 2, 7 and 10 count. The two spellings of 7 are one message, and Delete(7) removes both
  // files. Zero, names that are no number and other endings are left out.
  EXPECT_EQ(Base.Number(), 3U);
  EXPECT_EQ(Base.MsgnToUid(3), 10U);
  EXPECT_TRUE(Base.Read(10, 79));
  EXPECT_TRUE(Base.Delete(7));
  for (uint32_t number = 11; number < 30; number += 2) {
    System.Write("Area/" + std::to_string(number) + ".msg", "from another program");
    // A file put there by another program must be seen by the next call, however soon it comes.
    // With 11.msg present Add has to take 12, and the two deletions then clear the way for 13.
    ASSERT_EQ(Base.Highest(), number);
    ASSERT_TRUE(Base.Add() && Base.Delete(number) && Base.Delete(number + 1));
  }
  EXPECT_THAT(System.List("Area"), ElementsAre("0.msg", "10.msg", "2.msg", "7.msg.bak", "notes.msg"));
}

TEST_F(MsgDirectory, KeepsAttributeBitsThatItHasNoFlagFor) {
  System.Write("Area/1.msg", StoredMessage(0x0021, "Text\r"));
  // 0x0021 becomes 0x0024: Private (0x0001) is not set in Base and goes, Received (0x0004) comes
  // in, and 0x0020 stays as it was in the file.
  Base.Received = true;
  Base.ReplyTo = 3;
  ASSERT_TRUE(Base.WriteHeader(1));
  EXPECT_EQ(System.Read("Area/1.msg"), StoredMessage(0x0024, "Text\r", 3));
  EXPECT_TRUE(Base.Delete(1));
}

TEST_F(MsgDirectory, GuardsItsHighWaterMark) {
  uint32_t mark = 0;
  // A directory without 1.msg is no failure, and its mark is 1.
  EXPECT_TRUE(Base.GetHWM(mark));
  EXPECT_EQ(mark, 1U);

  TFakeClock clock;
  clock.SetLocalTime(1997, 3, 4, 10, 20, 30);
  Base.SetHWM(150);
  // While 1.msg holds the mark it is no message, so it can be neither deleted nor given another
  // header.
  EXPECT_FALSE(Base.Delete(1));
  EXPECT_FALSE(Base.WriteHeader(1));
  EXPECT_EQ(System.Read("Area/1.msg"), Padded("MailStore", 36) + Padded("Nobody in particular", 36) +
                                           Padded("Re: Whatsa high water mark?", 72) +
                                           Padded(" 4 Mar 97  10:20:30", 42) + Le16(0x000D) + Le16(150) +
                                           Padded("\r\nThis message is used to store the high water mark\r\n", 54));
  EXPECT_TRUE(Base.GetHWM(mark));
  EXPECT_EQ(mark, 150U);
  ASSERT_TRUE(Base.Add());
  // The directory has no messages, yet numbering goes on after the mark. A number below 150 would
  // pass for one already handled.
  EXPECT_EQ(Base.Highest(), 151U);

  // The field has 16 bits, in which 70000 would turn into 4464. The mark reads as failed and 0
  // instead of as that wrong number.
  Base.SetHWM(70'000);
  EXPECT_FALSE(Base.GetHWM(mark));
  EXPECT_EQ(mark, 0U);
}

// Tossers of the format that share the directory write 1.msg too, with their own mark in ReplyTo.
TEST_F(MsgDirectory, LeavesAnotherProgramsMarkAlone) {
  const std::string theirs = Padded("CrashMail II", 36) + Padded("All", 36) + Padded("HighWater mark", 72) +
                             Padded("30 Dec 26  02:18:13", 42) + Le16(40) + Le16(0x0009) + Le16(0) + '\0';
  System.Write("Area/1.msg", theirs);
  System.Write("Area/2.msg", StoredMessage(0, "Text\r"));
  uint32_t mark = 7;
  // A foreign mark is reported as a failure with 0, and SetHWM must leave the file byte for byte
  // as it was.
  EXPECT_FALSE(Base.GetHWM(mark));
  EXPECT_EQ(mark, 0U);
  Base.SetHWM(2);
  EXPECT_EQ(System.Read("Area/1.msg"), theirs);
  EXPECT_FALSE(Base.GetHWM(mark));
  ASSERT_TRUE(Base.Add());
  EXPECT_EQ(Base.Highest(), 3U);
}

}  // namespace
