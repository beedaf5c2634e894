/*
 * Checks reading and writing of FidoNet packets against bytes that PacketHeaderBytes and
 * TPackedMessage build on their own. Most tests put such bytes in a.pkt through Given, act on the
 * one shared PACKET, and compare the whole file or the fields read. Without an index a packet is
 * read in sequence, Next before Read, and with one its messages are found by number. The later
 * tests cut, damage or limit the file, and check that whole messages survive and that a failed
 * batch leaves nothing behind.
 */
#include "mailstore/packet.h"

#include <gmock/gmock.h>

#include "common/version.h"
#include "tests/support/fakes.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using namespace std::string_literals;

// Overwrites as many bytes as the patch is long, so the fields behind it keep their offsets.
std::string Patched(std::string bytes, size_t offset, std::string_view patch) {
  return bytes.replace(offset, patch.size(), patch);
}

std::string Titled(std::string_view subject) { return TPackedMessage{.Subject = std::string(subject)}.Bytes(); }

class Packet : public testing::Test {
 protected:
  // A message whose Written is not set gets this time, which the echomail test expects as "24 Mar
  // 97  10:20:30".
  Packet() { Clock.SetLocalTime(1997, 3, 24, 10, 20, 30); }

  bool Given(std::string_view bytes, bool scan = false) { return Base.Open(System.Write("a.pkt", bytes), scan); }
  bool Loads(const TPackedMessage &message, int width = Unwrapped) {
    // Number 0 reads the first message here without a Next before it.
    return Given(Header + message.Bytes() + PacketEnd) && Base.Read(0, width);
  }
  // Sets the fields to what TPackedMessage has by default, so that the message added equals
  // Titled(subject) byte for byte. Change one and the other must follow.
  bool AddTitled(std::string_view subject) {
    Base.New();
    Base.FromAddress = "2:100/2";
    Base.ToAddress = "2:100/1";
    Base.From = "Ann Sender";
    Base.To = "All";
    Base.Subject = subject;
    return Base.Add({"Text"});
  }
  std::vector<std::string> Walk() {
    std::vector<std::string> subjects;
    for (uint32_t number = 0; Base.Next(number);) {
      // A message that can't be read is left out and the walk goes on, so a test sees it only as a
      // missing subject or through Damaged.
      if (Base.Read(number, Unwrapped)) subjects.push_back(Base.Subject.Str());
    }
    return subjects;
  }

  // Base is declared after the system and the clock, so it is destroyed while both still exist.
  TTestSystem System;
  TFakeClock Clock;
  PACKET Base;
  std::string Header = PacketHeaderBytes("2:100/2", "2:100/1");
};

TEST_F(Packet, IsWrittenByteForByte) {
  Base.FromAddress = "1:234/5.6@net";
  Base.ToAddress = "2:345/6";
  Base.Password = "EIGHTCHR";
  ASSERT_TRUE(Base.Open("out/new.pkt", true));
  // Only the product code, at offset 24, differs from the header that the helper builds.
  const std::string header =
      Patched(PacketHeaderBytes("1:234/5.6", "2:345/6", "EIGHTCHR"), 24, Le16(SystemProductCode));
  EXPECT_EQ(System.Read("out/new.pkt"), header + PacketEnd);
  // The domain "@net" has no place in this kind of header, and the address loses it on opening.
  EXPECT_EQ(Base.FromAddress, "1:234/5.6");

  Base.From = std::string(40, 'f');
  Base.To = std::string(40, 't');
  Base.Subject = "Hello";
  Base.Private = Base.Direct = true;
  // Month 13 is out of range and is written as Jan.
  Base.Written = {5, 13, 2001, 10, 0, 0};
  // The INTL and TOPT lines given here are replaced by ones made from the addresses: the receiver
  // has no point, so there is no TOPT, and the sender's 6 becomes FMPT. A NUL would end the packed
  // text early, so it becomes a space.
  ASSERT_TRUE(Base.Add({"\001INTL 9:9/9 9:9/9", "\001TOPT 9", "one\0two"s}));
  const TPackedMessage expected{"234/5",
                                "345/6",
                                0x0001,
                                " 5 Jan 01  10:00:00",
                                std::string(35, 't'),
                                std::string(35, 'f'),
                                "Hello",
                                "\001INTL 2:345/6 1:234/5\r\001FMPT 6\rone two\r"};
  // The new message takes the place of the old end mark, and a new mark follows it.
  EXPECT_EQ(System.Read("out/new.pkt"), header + expected.Bytes() + PacketEnd);
  EXPECT_EQ(Base.Highest(), 1U);

  EXPECT_TRUE(Base.Kill());
  EXPECT_FALSE(System.Exists("out/new.pkt"));
}

// Each copy has the addresses of its own hop; all else is the message's, packed once.
TEST_F(Packet, PacksAnEchoMailOnceForTheCopiesOfManySystems) {
  ASSERT_TRUE(Base.Open("out/copies.pkt", false));
  TMailStore &message = Base;  // any base will do as the source
  message.From = std::string(40, 'f');
  message.To = "All";
  message.Subject = "Hello";
  message.Local = message.Private = message.Crash = true;
  message.Text.Clear();
  for (std::string line : {"AREA:TEST"s, "one\0two"s, "SEEN-BY: 100/1"s}) message.Text.Add(std::move(line));
  const TPackedEchoMail packed = PACKET::PackEchoMail(message);

  ASSERT_TRUE(Base.AddPacked(packed, {{2, 100, 1, 0}, {2, 300, 7, 0}}));
  // Only net and node go into a packed message: 3:5/9.1 and 3:6/2.4 become 5/9 and 6/2. The flags
  // set above leave the attribute 0.
  ASSERT_TRUE(Base.AddPacked(packed, {{3, 5, 9, 1}, {3, 6, 2, 4}}));
  const auto copy = [](std::string_view from, std::string_view to) {
    return TPackedMessage{std::string(from),
                          std::string(to),
                          0,
                          "24 Mar 97  10:20:30",
                          "All",
                          std::string(35, 'f'),
                          "Hello",
                          "AREA:TEST\rone two\rSEEN-BY: 100/1\r"}
        .Bytes();
  };
  EXPECT_EQ(System.Read("out/copies.pkt").substr(sizeof(PKTHDR)),
            copy("100/1", "300/7") + copy("5/9", "6/2") + PacketEnd);
}

// Of a netmail only what the packer leaves as it is travels; of echomail nothing.
TEST_F(Packet, CarriesOnlyTheFlagsThatBelongOnTheWire) {
  // A flag added to TMessageFlags needs a value here too, or this test leaves it at its default.
  const TMessageFlags all{true, true, true, true, true, true, true, true, true, true, true, true, true};
  // A first line that begins with AREA: makes the message echomail. Its first two characters also
  // name the file, so the cases don't share one.
  const std::pair<std::string, uint16_t> cases[] = {{"Hi", 0x1013}, {"AREA:TEST", 0}};
  for (const auto &[firstLine, attribute] : cases) {
    PACKET packet;
    ASSERT_TRUE(packet.Open(System.Path("out/" + firstLine.substr(0, 2)), false));
    packet.Flags() = all;
    ASSERT_TRUE(packet.Add({firstLine}));
    packet.Close();
    // The first message follows the header directly, so its attribute is found at a fixed offset.
    EXPECT_EQ(Le16At(System.Read("out/" + firstLine.substr(0, 2)), sizeof(PKTHDR) + offsetof(PKTMSG, Attribute)),
              attribute)
        << firstLine;
  }
}

TEST_F(Packet, WritesIntlWhenTheReceiverWouldGuessAZoneWrong) {
  // The packet's own header says zone 2. Two addresses in zone 3 therefore need INTL, while two in
  // zone 2, or without a zone, do not. An INTL line already in the text stays where none has to be
  // made, and echomail gets no address lines, even from a point.
  const struct {
    const char *From, *To, *FirstLine, *Text;
  } cases[] = {
      {"2:100/2", "2:100/1.4", "Hi", "\001TOPT 4\rHi\r"},
      {"3:100/2", "3:100/1", "Hi", "\001INTL 3:100/1 3:100/2\rHi\r"},
      {"100/2", "100/1", "Hi", "Hi\r"},
      {"2:100/2", "2:100/1", "\001INTL 1:1/1 2:100/2", "\001INTL 1:1/1 2:100/2\r"},
      {"3:100/2.1", "2:100/1", "AREA:TEST", "AREA:TEST\r"},
  };
  for (const auto &row : cases) {
    ASSERT_TRUE(Given(Header + PacketEnd));
    Base.FromAddress = row.From;
    Base.ToAddress = row.To;
    ASSERT_TRUE(Base.Add({row.FirstLine}));
    const TPackedMessage expected{.To = "", .From = "", .Subject = "", .Text = row.Text};
    EXPECT_EQ(System.Read("a.pkt"), Header + expected.Bytes() + PacketEnd);
  }
}

TEST_F(Packet, ReadsEachKindOfHeader) {
  // The last kind of header holds no date, so its packet takes this one, while the others keep
  // March 1997.
  Clock.SetLocalTime(2020, 1, 1);
  const std::string plus = PacketHeaderBytes("2:100/2.3", "1:100/1.4", "EIGHTCHR");
  // This kind has the points at offset 4, where the other has its date, and a domain at 38.
  // "eightnet" fills its eight bytes with no NUL behind it, so the reader has to stop by length.
  const std::string type22 =
      Patched(Patched(Patched(plus, 4, Le16(7) + Le16(8)), 16, Le16(2)), 38, "eightnet"s + Padded("", 8));
  const struct {
    std::string Bytes;
    const char *From, *To, *MessageFrom;
    int Year;
  } cases[] = {
      {plus, "2:100/2.3", "1:100/1.4", "2:100/2.3", 1997},
      {Patched(plus, 34, Le32(0)), "2:100/2.3", "1:100/1.4", "2:100/2.3", 1997},
      {Patched(plus, 46, Le32(0)), "2:100/2.3", "1:100/1.4", "2:100/2.3", 1997},
      {Patched(Patched(plus, 20, Le16(65535)), 38, Le16(100)), "2:100/2.3", "1:100/1.4", "2:100/2.3", 1997},
      {Patched(Patched(plus, 40, Le16(1)), 46, Le16(9)), "2:100/2.0", "1:100/1.0", "2:100/2.0", 1997},
      {type22, "2:100/2.7@eightnet", "1:100/1.8", "2:100/2.7", 2020},
  };
  for (const auto &row : cases) {
    ASSERT_TRUE(Given(row.Bytes + Titled("a") + PacketEnd));
    EXPECT_EQ(Base.FromAddress, row.From);
    EXPECT_EQ(Base.ToAddress, row.To);
    EXPECT_EQ(Base.Password, "EIGHTCHR");
    EXPECT_EQ(Base.Date.Year, row.Year);
    EXPECT_EQ(Base.Date.Month, row.Year == 1997 ? 3 : 1);
    ASSERT_TRUE(Base.ReadHeader(0));
    EXPECT_EQ(Base.FromAddress, row.MessageFrom);
  }
}

TEST_F(Packet, LeavesAloneWhatIsNoPacket) {
  // The first is one byte short of a header, the second whole but of type 3. Adding must fail as
  // well, or it would write into a file of another kind.
  for (const std::string &bytes : {Header.substr(0, 57), Patched(Header, 18, Le16(3)) + PacketEnd}) {
    EXPECT_FALSE(Given(bytes));
    EXPECT_FALSE(AddTitled("a"));
    EXPECT_EQ(System.Read("a.pkt"), bytes);
  }
  // OpenToRead creates and fills nothing, unlike Open, which starts a new packet.
  EXPECT_FALSE(Base.OpenToRead(System.Write("empty.pkt", "")));
  EXPECT_FALSE(Base.OpenToRead("missing.pkt"));
  EXPECT_EQ(System.Read("empty.pkt"), "");
  EXPECT_FALSE(System.Exists("missing.pkt"));
}

TEST_F(Packet, ReadsAMessageAndBelievesOnlyItsPrivateFlag) {
  // At width 10 the kludge stays whole while the text wraps. A name keeps 63 characters, a date
  // without seconds gets 0, and the last line counts without a CR.
  ASSERT_TRUE(Loads({.Attribute = 0xFFFF,
                     .Date = "Mon  1 Jan 96 02:34",
                     .To = std::string(300, 't'),
                     .Text = "\001MSGID: long kludge\r\naaaa bbbb c \r\rlast"},
                    10));
  EXPECT_EQ(Base.Flags(), TMessageFlags{.Private = true});
  EXPECT_EQ(Base.Written, (MDATE{1, 1, 1996, 2, 34, 0}));
  EXPECT_EQ(Base.To, std::string(63, 't'));
  EXPECT_EQ(Base.From, "Ann Sender");
  EXPECT_THAT(Base.Text, ElementsAre("\001MSGID: long kludge", "aaaa bbbb ", "c ", "", "last"));
}

// Each message is read into the lines of the one before.
TEST_F(Packet, GivesEachMessageOfAWalkItsOwnLines) {
  // Lists that shrink from three lines to one and to none would show lines left over. FMPT is
  // taken out of the text, as it belongs to the address.
  const std::pair<std::string, std::vector<std::string>> messages[] = {
      {"one\rtwo\rthree\r", {"one", "two", "three"}},
      {"four", {"four"}},
      {"", {}},
      {"\001FMPT 3\r\001MSGID: 1:2/3 4\rfive\n\rsix\r", {"\001MSGID: 1:2/3 4", "five", "six"}},
      {"seven\r", {"seven"}},
  };
  std::string bytes = Header;
  std::vector<std::vector<std::string>> expected;
  for (const auto &[text, lines] : messages) {
    bytes += TPackedMessage{.Text = text}.Bytes();
    expected.push_back(lines);
  }
  ASSERT_TRUE(Given(bytes + PacketEnd));
  std::vector<std::vector<std::string>> read;
  // Stops at the first message that can't be read, which leaves the result shorter than expected.
  for (uint32_t number = 0; Base.Next(number) && Base.Read(number, Unwrapped);) {
    read.emplace_back(Base.Text.begin(), Base.Text.end());
  }
  EXPECT_EQ(read, expected);
  EXPECT_FALSE(Base.Damaged());
}

TEST_F(Packet, ReadsTwoDigitYearsFrom1990) {
  // The two years on either side of the turn: 89 is read as 2089, 90 as 1990.
  for (const auto &[date, year] : {std::pair(" 1 Jan 89  00:00:00", 2089), std::pair(" 1 Jan 90  00:00:00", 1990)}) {
    ASSERT_TRUE(Loads({.Date = date}));
    EXPECT_EQ(Base.Written.Year, year);
  }
}

TEST_F(Packet, FindsAMessagesAddresses) {
  // The sender 100/2 is the packet's own, so it gets the header's point 3. Another sender, 200/9,
  // gets point 0 in netmail but 3 in echomail. INTL, FMPT and TOPT lines that are used leave the
  // text. An INTL line for 3:7/08, when the message is packed for 100/1, changes no address and
  // stays, tidied to 3:7/8, and so does a malformed one.
  Header = PacketHeaderBytes("2:100/2.3", "2:100/1.4");
  const struct {
    const char *Sender, *Text, *From, *To;
    std::vector<std::string> Lines;
  } cases[] = {
      {"100/2", "", "2:100/2.3", "2:100/1.4", {}},
      {"200/9", "", "2:200/9.0", "2:100/1.4", {}},
      {"200/9", "AREA:X\r", "2:200/9.3", "2:100/1.4", {"AREA:X"}},
      {"200/9", "\001FMPT 7\r\001INTL 3:100/1 1:5/6\r\001TOPT 8\r", "1:5/6.7", "3:100/1.8", {}},
      {"200/9", "\001INTL 3:7/08  1:5/6 x\r", "2:200/9.0", "2:100/1.4", {"\001INTL 3:7/8 1:5/6"}},
      {"200/9", "\001INTL 3:100/1 1:5\r\001FMPT 7\r", "2:200/9.7", "2:100/1.4", {"\001INTL 3:100/1 1:5"}},
      {"65535/65535",
       "\001FMPT 65535\r\001INTL 1:100/1 65535:65535/65535\r",
       "65535:65535/65535.65535",
       "1:100/1.4",
       {}},
  };
  for (const auto &row : cases) {
    ASSERT_TRUE(Loads({.FromAddress = row.Sender, .Text = row.Text}));
    EXPECT_EQ(Base.FromAddress, row.From) << row.Text;
    EXPECT_EQ(Base.ToAddress, row.To) << row.Text;
    EXPECT_THAT(Base.Text, ElementsAreArray(row.Lines));
  }
}

TEST_F(Packet, ReportsACutAnywhereInItsSecondMessage) {
  const std::string first = Header + Titled("a");
  const std::string second = Titled("b");
  // Begins at 0, where the file ends behind a whole message: without an end mark that is a cut
  // too.
  for (size_t kept = 0; kept < second.size(); kept++) {
    ASSERT_TRUE(Given(first + second.substr(0, kept)));
    EXPECT_THAT(Walk(), ElementsAre("a")) << kept;
    EXPECT_TRUE(Base.Damaged()) << kept;
  }
}

TEST_F(Packet, TellsPaddingFromUnreadMail) {
  // Fill bytes behind the end mark are no damage. A message there, or behind junk, is not read in
  // sequence, and Damaged is then the only sign of it.
  const std::pair<std::string, bool> cases[] = {{PacketEnd, false},
                                                {PacketEnd + "\x1A\x1A\0"s, false},
                                                {PacketEnd + Titled("b") + PacketEnd, true},
                                                {"junk" + Titled("b") + PacketEnd, true}};
  for (const auto &[tail, damaged] : cases) {
    ASSERT_TRUE(Given(Header + Titled("a") + tail));
    EXPECT_THAT(Walk(), ElementsAre("a"));
    EXPECT_EQ(Base.Damaged(), damaged);
  }
}

TEST_F(Packet, ReadsMessagesOfAnySizeAcrossItsBuffer) {
  std::string bytes = Header;
  const size_t lengths[] = {65'000, 400, 1, 300'000, 70};
  for (const size_t length : lengths) bytes += TPackedMessage{.Text = std::string(length, 'x')}.Bytes();
  ASSERT_TRUE(Given(bytes + PacketEnd));
  // Next moves this on from message to message, so it must outlive the loop.
  uint32_t number = 0;
  for (const size_t length : lengths) {
    ASSERT_TRUE(Base.Next(number) && Base.Read(number, Unwrapped));
    // The text has no CR and is not wrapped, so the first line holds all of it.
    EXPECT_EQ(Base.Text.First()->size(), length);
  }
  EXPECT_FALSE(Base.Next(number));
  EXPECT_FALSE(Base.Damaged());
}

TEST_F(Packet, TakesAMessageThatWouldExhaustMemoryForDamage) {
  // Two million CRs are a small text but as many empty lines, so the number of lines counts as
  // well as the size, which the next case tests.
  EXPECT_FALSE(Loads({.Text = std::string(2'000'000, '\r')}));
  EXPECT_TRUE(Base.Damaged());
  // NOLINTNEXTLINE(bugprone-string-constructor): the length is what the test is about
  EXPECT_FALSE(Loads({.Text = std::string(70'000'000, 'x')}));
  EXPECT_TRUE(Base.Damaged());
  EXPECT_FALSE(AddTitled("must not take the place of the large one"));
}

TEST_F(Packet, IndexesMessagesBehindDamage) {
  // With an index the search goes on behind the junk and numbers only the messages found: a is 1,
  // b is 2, c is 3.
  ASSERT_TRUE(Given(Header + Titled("a") + "fourteen bytes and more\0"s + Titled("b") + Titled("c") + PacketEnd, true));
  EXPECT_TRUE(Base.Damaged());
  EXPECT_EQ(Base.Number(), 3U);
  ASSERT_TRUE(Base.Read(2, Unwrapped));
  EXPECT_EQ(Base.Subject, "b");

  EXPECT_TRUE(Base.Delete(2));
  EXPECT_FALSE(Base.Read(2, Unwrapped));
  // Message 2 is deleted, so Next goes from 1 to 3. The Next that then fails leaves the number at
  // 3, from where Previous skips back to 1.
  uint32_t number = Base.Lowest();
  EXPECT_TRUE(Base.Next(number));
  EXPECT_EQ(number, 3U);
  EXPECT_FALSE(Base.Next(number));
  EXPECT_TRUE(Base.Previous(number));
  EXPECT_EQ(number, 1U);
}

TEST_F(Packet, CutsATornTailBeforeAppending) {
  const std::string first = Header + Titled("a");
  const std::string torn = Titled("a long subject that will be lost");
  const std::string appended = first + Titled("b") + PacketEnd;
  // The tails run from nothing at all to a message that lacks its last byte. In the last one the
  // old end mark still stands where the first two bytes of the new message belong.
  for (const std::string &tail :
       {""s, torn.substr(0, 1), torn.substr(0, 14), torn.substr(0, torn.size() - 1), PacketEnd + torn.substr(2)}) {
    ASSERT_TRUE(Given(first + tail));
    ASSERT_TRUE(AddTitled("b"));
    EXPECT_EQ(System.Read("a.pkt"), appended);
  }

  // A whole message lies behind this junk, so cutting here would lose mail. Adding is refused and
  // the file stays as it is.
  const std::string damaged = first + "junk" + torn + PacketEnd;
  ASSERT_TRUE(Given(damaged));
  EXPECT_FALSE(AddTitled("b"));
  EXPECT_EQ(System.Read("a.pkt"), damaged);
}

TEST_F(Packet, StaysWholeWhenAWriteFails) {
  const std::string before = Header + Titled("a") + PacketEnd;
  ASSERT_TRUE(Given(before));
  {
    // Leaves 20 bytes, too few for another message.
    const TFileSizeLimit full(before.size() + 20);
    EXPECT_FALSE(AddTitled("b"));
    Base.BeginBatch();
    // In a batch the message only waits in memory, so adding succeeds and it is Flush that meets
    // the limit.
    EXPECT_TRUE(AddTitled("c"));
    EXPECT_FALSE(Base.Flush());
  }
  EXPECT_EQ(System.Read("a.pkt"), before);
  // The failed Flush dropped "c" but left the batch open, so "d" and "e" are written by EndBatch,
  // and "c" does not come back.
  EXPECT_TRUE(AddTitled("d") && AddTitled("e") && Base.EndBatch());
  EXPECT_EQ(System.Read("a.pkt"), Header + Titled("a") + Titled("d") + Titled("e") + PacketEnd);
  ASSERT_TRUE(Base.Read(Base.Highest(), Unwrapped));
  EXPECT_EQ(Base.Subject, "e");
}

// Messages that fill its buffer are written before the batch is flushed. When a later write fails, those go too, so
// that the whole batch can go again and none of it twice.
TEST_F(Packet, TakesBackTheWholeBatchWhenAWriteFails) {
  const std::string before = Header + Titled("a") + PacketEnd;
  ASSERT_TRUE(Given(before));
  const auto addLong = [&](std::string_view subject) {
    Base.New();
    Base.Subject = subject;
    return Base.Add({std::string(70'000, 'x')});
  };
  {
    // Room for one message of 70,000 bytes but not for two.
    const TFileSizeLimit full(before.size() + 100'000);
    Base.BeginBatch();
    ASSERT_TRUE(addLong("written"));
    // Shows that the first message is on the disk already, so taking the batch back means
    // shortening the file.
    ASSERT_GT(System.Read("a.pkt").size(), before.size() + 70'000);
    EXPECT_FALSE(addLong("too much"));
    EXPECT_FALSE(Base.EndBatch());
  }
  EXPECT_EQ(System.Read("a.pkt"), before);
  // The batch has ended although EndBatch failed, so this message is written at once.
  EXPECT_TRUE(AddTitled("b"));
  EXPECT_EQ(System.Read("a.pkt"), Header + Titled("a") + Titled("b") + PacketEnd);
  ASSERT_TRUE(Base.Read(Base.Highest(), Unwrapped));
  EXPECT_EQ(Base.Subject, "b");
}

TEST_F(Packet, NoticesWhatHappensToItsOpenFile) {
  ASSERT_TRUE(Given(Header + PacketEnd) && AddTitled("a"));
  TFile other;
  // The other writer adds "b" over the end mark that Base knows. "c" has to go behind it, not
  // where the packet ended before.
  ASSERT_TRUE(other.Open("a.pkt", FileMode::Update) &&
              other.WriteAt(0, Header + Titled("a") + Titled("b") + PacketEnd));
  ASSERT_TRUE(AddTitled("c"));
  EXPECT_EQ(System.Read("a.pkt"), Header + Titled("a") + Titled("b") + Titled("c") + PacketEnd);

  RemoveFile("a.pkt");
  // The open file no longer has a name, so a message written into it would be lost. Adding must
  // fail instead.
  EXPECT_FALSE(AddTitled("d"));
}

}  // namespace
