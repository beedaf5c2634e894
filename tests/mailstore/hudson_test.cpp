/*
 * Checks the message base in which up to 200 boards share one set of files: headers, text blocks,
 * an index, recipient names and counts. A HUDSON object is tied to one board and sees that board's
 * messages, but numbers run through all boards. Add appends to the files, Delete marks a message,
 * and Pack rewrites the base for all boards and gives new numbers. The tests compare whole files,
 * push fields to their limits, and cut or remove the index to see it made good from the headers.
 */
#include "mailstore/hudson.h"

#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::string Pascal(std::string_view text, size_t width) {
  // A length byte, the text, then filling up to the width. The text must be shorter than the width
  // and at most 255 characters.
  return Padded(static_cast<char>(text.size()) + std::string(text), width);
}

// From 1:234/5 to 2:5020/100 on board 7.
std::string StoredHeader(uint16_t number, uint16_t blocks, uint16_t attributes) {
  // The header has 187 bytes. The tests below rely on the reply link at offset 2, the attributes
  // at 24 and the length byte of the subject at 114.
  return Le16(number) + Le16(4) + Le16(9) + Le16(0) + Le16(0) + Le16(blocks) + Le16(5020) + Le16(100) + Le16(234) +
         Le16(5) + "\2\1" + Le16(0) + Le16(attributes) + '\7' + Pascal("10:20", 6) + Pascal("03-24-97", 9) +
         Pascal("Bob", 36) + Pascal(std::string(35, 'a'), 36) + Pascal("Hello", 73);
}

class Hudson : public testing::Test {
 protected:
  void Given(uint16_t number, std::string_view header, std::string_view text) {
    System.Write("Base/msgidx.bbs", Le16(number) + '\7');
    System.Write("Base/msghdr.bbs", header);
    System.Write("Base/msgtxt.bbs", text);
  }

  TTestSystem System;
  HUDSON Base{"Base/", 7};
};

TEST_F(Hudson, IsWrittenByteForByte) {
  // The name field holds 35 characters after its length byte, so five of these are cut off.
  Base.From = std::string(40, 'a');
  Base.To = "Bob";
  Base.Subject = "Hello";
  Base.FromAddress = "1:234/5.3";
  Base.ToAddress = "2:5020/100";
  Base.Written = {24, 3, 1997, 10, 20, 30};
  Base.Local = Base.Private = Base.Crash = Base.Hold = true;
  Base.ReplyTo = 4;
  Base.NextReply = 9;
  ASSERT_TRUE(Base.Add({std::string(300, 'x')}));

  const std::string text = "\001INTL 2:5020/100 1:234/5\r\n\001FMPT 3\r\n" + std::string(300, 'x') + "\r\n";
  EXPECT_EQ(System.Read("Base/msgtxt.bbs"), Pascal(text.substr(0, 255), 256) + Pascal(text.substr(255), 256));
  EXPECT_EQ(System.Read("Base/msghdr.bbs"), StoredHeader(1, 2, 0x0868));
  EXPECT_EQ(System.Read("Base/msgidx.bbs"), Le16(1) + '\7');
  EXPECT_EQ(System.Read("Base/msgtoidx.bbs"), Pascal("Bob", 36));
  // Lowest number, highest number and total come first, then a 16-bit count for each of the 200
  // boards: 6 + 200 * 2 = 406 bytes. Board 7 has its count at 6 + 6 * 2 = 18.
  EXPECT_EQ(System.Read("Base/msginfo.bbs"), Padded(Padded(Le16(1) + Le16(1) + Le16(1), 18) + Le16(1), 406));
}

TEST_F(Hudson, ReadsTheAddressKludgesOfTheFirstBlockWithTheHeader) {
  // The header claims 900 blocks while the text file has two, and the subject below claims 255
  // characters in a field of 72. Reading has to make do with what is there.
  std::string header = StoredHeader(12, 900, 0x0234);
  header[114] = '\xFF';
  Given(12, header, Pascal("\001INTL 300:5020/100 9:9/9\r\001FLAGS DIR\r\001TOPT 1", 256) + Pascal("2\rend", 256));
  ASSERT_TRUE(Base.ReadHeader(12));
  // INTL names another sender than the header, so the zone byte 1 of the header stands. Its
  // destination matches, and zone 300, too large for a byte, replaces the 2.
  EXPECT_EQ(Base.FromAddress, "1:234/5.0");
  // The TOPT line goes on in the second block, so ReadHeader must not take its first digit as
  // point 1. Read joins the blocks and finds 12.
  EXPECT_EQ(Base.ToAddress, "300:5020/100.0");
  EXPECT_EQ(Base.Subject, "Hello");
  EXPECT_EQ(Base.Written, (MDATE{24, 3, 1997, 10, 20, 0}));
  EXPECT_EQ(Base.Flags(), (TMessageFlags{.Direct = true, .Received = true, .Sent = true}));
  ASSERT_TRUE(Base.Read(12, 79));
  EXPECT_EQ(Base.ToAddress, "300:5020/100.12");
  EXPECT_THAT(Base.Text, ElementsAre("\001INTL 300:5020/100 9:9/9", "\001FLAGS DIR", "\001TOPT 12", "end"));

  Base.Sent = false;
  Base.ReplyTo = 1;
  ASSERT_TRUE(Base.WriteHeader(12));
  // The bit for Sent, 0x0200, is gone and Received, 0x0010, remains.
  EXPECT_EQ(Le16At(System.Read("Base/msghdr.bbs"), 24), 0x0014);
  // WriteHeader keeps the stored reply link 4, although ReplyTo was set to 1.
  EXPECT_EQ(Le16At(System.Read("Base/msghdr.bbs"), 2), 4);
}

TEST_F(Hudson, RefusesWhatItsFieldsCannotHold) {
  // Boards run from 1 to 200. The check must come before the number is cut to a byte, where 257
  // would become 1.
  for (const unsigned board : {0, 201, 257}) EXPECT_FALSE(HUDSON("Base", board).Add());
  // This needs at least 65536 blocks, one more than the 16-bit block count can tell.
  EXPECT_FALSE(Base.Add({std::string(size_t{65536} * 255, 'x')}));

  // 65534 is the last number given out. Pack then renumbers the two messages from 1, which makes
  // room for more.
  Given(65533, StoredHeader(65533, 0, 0), "");
  EXPECT_TRUE(Base.Add({"The last number"}));
  EXPECT_FALSE(Base.Add({"One too many"}));
  ASSERT_TRUE(Base.Pack());

  TFile text;
  // Growing the text file to 65535 blocks makes 65535 the next start block, the largest that fits
  // its field. The message after that would need 65536.
  ASSERT_TRUE(text.Open("Base/msgtxt.bbs", FileMode::Update) && text.Truncate(size_t{65535} * 256));
  EXPECT_TRUE(Base.Add({"The last block"}));
  EXPECT_FALSE(Base.Add({"One too many"}));
  ASSERT_TRUE(Base.Read(Base.Highest(), 79));
  EXPECT_THAT(Base.Text, ElementsAre("The last block"));
  EXPECT_EQ(Base.Number(), 3U);
}

TEST_F(Hudson, PacksAllBoardsAndTellsTheNewNumbers) {
  HUDSON other("Base", 200);
  ASSERT_TRUE(Base.Add({"1"}) && other.Add({"2"}) && Base.Add({"3"}) && other.Add({"4"}));
  Base.ReplyTo = 3;
  Base.NextReply = 4;
  ASSERT_TRUE(Base.Add({"5"}) && Base.Delete(1) && other.Delete(4));
  // Message 2 exists but is on the other board, and an object deletes on its own board only.
  EXPECT_FALSE(Base.Delete(2));
  {
    const TFileSizeLimit full(300);
    EXPECT_FALSE(Base.Pack());
  }
  // After a Pack that failed, the old numbers are still valid and map to themselves.
  EXPECT_EQ(Base.Renumbered(5), 5U);

  ASSERT_TRUE(Base.Pack());
  std::vector<uint32_t> renumbered;
  for (uint32_t number = 0; number <= 6; number++) renumbered.push_back(Base.Renumbered(number));
  // Messages 2, 3 and 5 remain and become 1, 2 and 3. A deleted number gives the new number of the
  // nearest message kept below it, so 4 gives 2, and 1 gives 0.
  EXPECT_THAT(renumbered, ElementsAre(0, 0, 1, 2, 2, 3, 3));
  ASSERT_TRUE(Base.Read(3, 79) && other.Read(1, 79));
  EXPECT_THAT(Base.Text, ElementsAre("5"));
  EXPECT_THAT(other.Text, ElementsAre("2"));
  // The link to 3 follows it to 2. The link to the deleted 4 becomes 0, not the 2 that
  // Renumbered(4) gives.
  EXPECT_EQ(Base.ReplyTo, 2U);
  EXPECT_EQ(Base.NextReply, 0U);
  EXPECT_EQ(System.Read("Base/msginfo.bbs"), Padded(Padded(Le16(1) + Le16(3) + Le16(3), 18) + Le16(2), 404) + Le16(1));
}

// Adds messages "1" to "20", every fourth on board 8 (other) and the rest on board 7 (base), and gives the texts that
// went to board 7 in order.
void AddTwentyOverTwoBoards(HUDSON &base, HUDSON &other, std::vector<std::string> &onBase) {
  for (int i = 1; i <= 20; i++) {
    // A failed ASSERT leaves this function but not its caller, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE((i % 4 == 0 ? other : base).Add({std::to_string(i)}));
    if (i % 4 != 0) onBase.push_back(std::to_string(i));
  }
}

std::vector<std::string> FirstLinesOf(HUDSON &base) {
  std::vector<std::string> texts;
  // Next starts from 0, moves to the following message of the board, and returns false after the
  // last.
  for (uint32_t number = 0; base.Next(number);) texts.push_back(LinesOf(base, number).front());
  return texts;
}

// The index is the only place of a message's board besides its header, so a lost index is made anew from the headers.
TEST(HudsonPack, GivesEachMessageBackToItsBoardWhenTheIndexIsLost) {
  const TTestSystem system;
  HUDSON base("Base/", 7);
  HUDSON other("Base/", 8);
  std::vector<std::string> expected;
  ASSERT_NO_FATAL_FAILURE(AddTwentyOverTwoBoards(base, other, expected));
  // With the index gone, only the header can still tell that 5 was deleted, and Pack must not
  // bring it back.
  ASSERT_TRUE(base.Delete(5));
  std::erase(expected, "5");
  ASSERT_TRUE(RemoveFile("Base/msgidx.bbs"));

  ASSERT_TRUE(base.Pack());
  HUDSON packed("Base/", 7);
  EXPECT_THAT(FirstLinesOf(packed), ElementsAreArray(expected));
  EXPECT_EQ(HUDSON("Base/", 8).Number(), 5U);
}

// A stop inside Add, between a header and its index entry, leaves the index short by its last entries. Reads show those
// messages at once, so that a toss which looks back at the base does not store them again, and the numbers go on.
TEST(HudsonIndex, ShowsTheMessagesWhoseEntriesAStopKeptFromTheIndex) {
  // An index entry has 3 bytes, the number and the board. 57 bytes lack entry 20, which is on
  // board 8. 56 bytes also break off inside entry 19, which is on board 7.
  for (const uint64_t indexed : {uint64_t{19 * 3}, uint64_t{18 * 3 + 2}}) {
    for (const bool added : {false, true}) {
      SCOPED_TRACE(Format("%d bytes, %s", indexed, added ? "then an Add" : "as left"));
      const TTestSystem system;
      HUDSON base("Base/", 7);
      HUDSON other("Base/", 8);
      std::vector<std::string> expected;
      ASSERT_NO_FATAL_FAILURE(AddTwentyOverTwoBoards(base, other, expected));
      TFile index;
      ASSERT_TRUE(index.Open("Base/msgidx.bbs", FileMode::Update) && index.Truncate(indexed));
      if (added) {
        ASSERT_TRUE(base.Add({"late"}));
        expected.push_back("late");
      }

      HUDSON again("Base/", 7);
      EXPECT_THAT(FirstLinesOf(again), ElementsAreArray(expected));
      // The late message gets 21 because 20, though missing from the index, is already taken on
      // board 8.
      EXPECT_EQ(again.Highest(), added ? 21U : 19U);
      EXPECT_EQ(HUDSON("Base/", 8).Highest(), 20U);
    }
  }
}

}  // namespace
