/*
 * Checks the Squish message base byte for byte in both directions: what it writes to a.sqd and
 * a.sqi, and what it makes of files that a test has put there or damaged. The fixture opens a base
 * named a in a test system, and the tests read the raw files back through that system. In a.sqd a
 * base header of 256 bytes comes first, then frames of 28 bytes, each followed by its message;
 * a.sqi has 12 bytes per message.
 */
#include "mailstore/squish.h"

#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/test_system.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Offsets in the base header of the first frame of each chain; the last frame of that chain stands
// four bytes further on.
constexpr size_t MessageChain = 104;
constexpr size_t FreeChain = 112;
// The sum is frame header, message header, control information and the text with its CR, 273
// bytes. Chain and the offsets in the tests hold only while the messages in the base have exactly
// this size.
constexpr uint32_t FrameSize = 28 + 238 + 2 + 5;  // of a message without kludges whose text is "Text"

class Squish : public testing::Test {
 protected:
  // The places of a chain's frames, counted in frames; checks the backward links and the last frame on the way.
  std::vector<uint32_t> Chain(size_t head) const {
    const std::string data = System.Read("a.sqd");
    std::vector<uint32_t> places;
    uint32_t previous = 0;
    // The limit of ten ends the walk if the links run in a circle, so that a broken chain fails a
    // test and does not hang it.
    for (uint32_t frame = Le32At(data, head); frame != 0 && places.size() < 10; frame = Le32At(data, frame + 4)) {
      EXPECT_EQ(Le32At(data, frame + 8), std::exchange(previous, frame));
      EXPECT_EQ(Le16At(data, frame + 24), head == FreeChain);
      // A frame at offset 802 gives (802 - 256) / 273 = 2, the third place in the file.
      places.push_back((frame - 256) / FrameSize);
    }
    EXPECT_EQ(Le32At(data, head + 4), previous);
    return places;
  }

  void Patch(size_t offset, const std::string &bytes) const {
    TFile data;
    ASSERT_TRUE(data.Open("a.sqd", FileMode::Update) && data.WriteAt(offset, bytes));
  }

  TTestSystem System;
  SQUISH Base{"a"};
};

TEST_F(Squish, WritesTheFormat) {
  ComposeMessage(Base, "Hi", {"\1A", "\1B", "one", "\1C"});
  Base.To = "Al";
  Base.FromAddress = "1:2/3.4@net";
  // The packed date counts its years from 1980, so an earlier year is stored as 0: the low word
  // 0x0079 below is year 0, month 3, day 25.
  Base.Arrived.Year = 1970;
  Base.Hold = Base.Direct = true;
  Base.ReplyTo = 8;
  Base.NextReply = 9;
  ASSERT_TRUE(Base.Add());
  Base.SetHWM(6);

  const std::string base = Le32(256) + Le32(1) + Le32(1) + Le32(0) + Le32(6) + Le32(2) + Padded("a", 80) + Le32(256) +
                           Le32(256) + Le32(0) + Le32(0) + Le32(534) + Le32(0) + Le16(0) + Le16(28);
  const std::string frame = Padded(Le32(0xAFAE4453), 12) + Le32(250) + Le32(250) + Le32(5) + Le32(0);
  const std::string header = Le32(0x20200) + Padded("Ann Sender", 36) + Padded("Al", 36) + Padded("Hi", 72) + Le16(1) +
                             Le16(2) + Le16(3) + Le16(4) + Le16(2) + Le16(100) + Le16(1) + Le16(0) + Le32(0x528F2278) +
                             Le32(0x528F0079) + Le16(0) + Le32(8) + Padded(Le32(9), 36) + Padded(Le32(1), 24);
  // Only the kludges ahead of the text go into the control information, 5 bytes with the closing
  // zero. The one after "one" keeps its place in the text.
  EXPECT_EQ(System.Read("a.sqd"), Padded(base, 256) + frame + header + "\1A\1B\0one\r\1C\r"s);
  // The hash takes the receiver's name in lower case, although the header keeps "Al" as given.
  EXPECT_EQ(System.Read("a.sqi"), Le32(256) + Le32(1) + Le32('a' * 16 + 'l'));

  uint32_t mark = 0;
  EXPECT_TRUE(SQUISH("a").GetHWM(mark) && mark == 6);
}

// Control information as other programs leave it: separated by CRs and LFs too, behind bytes that are no kludge.
TEST(SquishOfAnotherProgram, IsRead) {
  const TTestSystem system;
  const std::string control = "junk\1MSGID: 1:2/3 abcdef01\r\1PID: x\1\nTZUTC: 0100\0"s;
  const std::string text = "body\rlast";
  const uint32_t length = 238 + control.size() + text.size();
  const std::string base = Le32(256) + Le32(1) + Le32(1) + Le32(0) + Le32(0) + Le32(2) + Padded("a", 80) + Le32(256) +
                           Le32(256) + Le32(0) + Le32(0) + Le32(256 + 28 + length + 10) + Le32(0) + Le16(0) + Le16(28);
  // The frame is ten bytes longer than its message. The zeros that fill this room must not turn up
  // in Text.
  const std::string frame = Le32(0xAFAE4453) + Le32(0) + Le32(0) + Le32(length + 10) + Le32(length) +
                            Le32(control.size()) + Le16(0) + Le16(0);
  const std::string header = Le32(0x20105) + Padded("Ann", 36) + Padded("Bob", 36) + Padded("Hi", 72) + Le16(1) +
                             Le16(2) + Le16(3) + Le16(4) + Le16(5) + Le16(6) + Le16(7) + Le16(0) + Le32(0x528F2278) +
                             Le32(0x528F0018) + Le16(0) + Le32(8) + Padded(Le32(9), 36) + Padded(Le32(1), 24);
  system.Write("a.sqd", Padded(base, 256) + frame + header + control + text + std::string(10, '\0'));
  system.Write("a.sqi", Le32(256) + Le32(1) + Le32(0));

  SQUISH squish("a");
  ASSERT_TRUE(squish.Read(1, 10));
  EXPECT_THAT(squish.Text, ElementsAre("\1MSGID: 1:2/3 abcdef01", "\1PID: x", "\1TZUTC: 0100", "body", "last"));
  EXPECT_EQ(squish.From, "Ann");
  EXPECT_EQ(squish.To, "Bob");
  EXPECT_EQ(squish.Subject, "Hi");
  EXPECT_EQ(squish.FromAddress, "1:2/3.4");
  EXPECT_EQ(squish.ToAddress, "5:6/7.0");
  EXPECT_EQ(squish.Written, (MDATE{24, 3, 1997, 10, 20, 30}));
  // The stored date 0x0018 has month 0, which is read as January.
  EXPECT_EQ(squish.Arrived, (MDATE{24, 1, 1980, 10, 20, 30}));
  EXPECT_EQ(squish.Flags(), (TMessageFlags{.Local = true, .Private = true, .Received = true}));
  EXPECT_EQ(squish.ReplyTo, 8);
  EXPECT_EQ(squish.NextReply, 9);
}

TEST(SquishHash, FoldsItsTopBitsAndTakesBytesAsSigned) {
  // Each letter, in lower case, is added after a shift by four bits. The last step gives
  // 0x789ABED8, and its top digit 7, ORed in as 0x70, turns D8 into F8.
  EXPECT_EQ(SQUISH::Hash("ABCDEFGH"), 0x789ABEF8);
  // As a signed byte this is 0xFFFFFF82; the fold makes the low byte F2 and the top bit is
  // dropped. An unsigned byte would give plain 0x82.
  EXPECT_EQ(SQUISH::Hash("\x82"), 0x7FFFFFF2);
}

TEST_F(Squish, HashesTheReceiverAsTheHeaderStoresIt) {
  const std::string name = "Receiver With A Name Of Fifty Characters Or So ..";
  // Without this difference the last check could not tell which of the two names was hashed.
  ASSERT_NE(SQUISH::Hash(name), SQUISH::Hash(name.substr(0, 35)));
  ComposeMessage(Base);
  Base.To = name;
  ASSERT_TRUE(Base.Add());
  EXPECT_EQ(TextAt(System.Read("a.sqd"), 256 + 28 + 40), name.substr(0, 35));
  EXPECT_EQ(Le32At(System.Read("a.sqi"), 8), SQUISH::Hash(name.substr(0, 35)));
}

TEST_F(Squish, KeepsItsChainsLinked) {
  ASSERT_TRUE(AddMessage(Base));
  Base.BeginBatch();
  for (int i = 0; i < 4; i++) ASSERT_TRUE(AddMessage(Base));
  // Deletes by permanent number, partly inside the batch and partly after it: 5 still names the
  // fifth message when only three are left. The free chain comes out in file order, not in the
  // order of deletion.
  ASSERT_TRUE(Base.Delete(3) && Base.Delete(1) && Base.EndBatch() && Base.Delete(5));
  EXPECT_THAT(Chain(MessageChain), ElementsAre(1, 3));
  EXPECT_THAT(Chain(FreeChain), ElementsAre(0, 2, 4));
  EXPECT_EQ(System.Read("a.sqi").size(), 24);

  ASSERT_TRUE(Base.Pack());
  EXPECT_THAT(Chain(MessageChain), ElementsAre(0, 1));
  EXPECT_THAT(Chain(FreeChain), IsEmpty());
  // Packing moves the frames to places 0 and 1, but the messages keep their numbers.
  EXPECT_THAT(NumbersIn(Base), ElementsAre(2, 4));
  EXPECT_EQ(Le32At(System.Read("a.sqd"), 120), 256 + 2 * FrameSize);

  ASSERT_TRUE(Base.Delete(2) && Base.Delete(4) && Base.Pack());
  EXPECT_THAT(Chain(MessageChain), IsEmpty());
}

TEST_F(Squish, RewritesOnlyItsOwnBitsAndOnlyInSoundFrames) {
  ASSERT_TRUE(AddMessage(Base) && AddMessage(Base));
  // Of these bits 0x40 and 0x20000 have no flag here and must survive, while 0x01 is Private and
  // gives way to Sent, 0x08.
  Patch(256 + 28, Le32(0x20041));
  Patch(256 + FrameSize + 16, Le32(239));  // less than the header and the control information
  Base.Flags() = {.Sent = true};
  EXPECT_TRUE(Base.WriteHeader(1));
  EXPECT_EQ(Le32At(System.Read("a.sqd"), 256 + 28), 0x20048);
  EXPECT_FALSE(Base.WriteHeader(2) || Base.ReadHeader(2));
}

TEST_F(Squish, PassesOverUnusedEntriesAndATornOne) {
  for (int i = 0; i < 3; i++) ASSERT_TRUE(AddMessage(Base));
  // Marks the first entry as unused and cuts the third after 6 of its 12 bytes, which leaves
  // message 2 as the only whole one.
  System.Write("a.sqi", System.Read("a.sqi").replace(4, 4, Le32(0xFFFFFFFF)).substr(0, 30));
  EXPECT_EQ(Base.Lowest(), 2);
  // The new message gets number 4, not 3, since the base header still holds the next number to
  // give out.
  ASSERT_TRUE(AddMessage(Base));
  SQUISH other("a");
  EXPECT_THAT(NumbersIn(other), ElementsAre(2, 4));
}

TEST_F(Squish, HoldsManyMessagesUnderALongPath) {
  const std::string path(110, 'P');
  ASSERT_TRUE(Base.Open(path) && Base.Lock());
  Base.BeginBatch();
  for (int i = 0; i < 5000; i++) ASSERT_TRUE(AddMessage(Base));
  ASSERT_TRUE(Base.EndBatch() && Base.Delete(1));
  Base.UnLock();
  // With message 1 gone, the last of 4999 messages is the one numbered 5000.
  EXPECT_EQ(SQUISH(path).MsgnToUid(4999), 5000);
  // The name field has 80 bytes, one of them for the closing zero, so a longer path is cut there
  // while the files keep their full name.
  EXPECT_EQ(TextAt(System.Read(path + ".sqd"), 24), path.substr(0, 79));
}

}  // namespace
