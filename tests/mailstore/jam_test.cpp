#include "mailstore/jam.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "mailstore/packet.h"
#include "mailstore/packet_format.h"
#include "tests/support/crashmail.h"
#include "tests/support/fakes.h"
#include "tests/support/messages.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/process.h"
#include "vesk_api/support/text.h"

namespace {

using namespace std::string_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;

std::string Subfield(uint16_t id, const std::string &data) { return Le16(id) + Le16(0) + Le32(data.size()) + data; }

// 24 to 47: the message answered, the first reply, the next reply to the same message, and three dates.
std::string Links(uint32_t replyTo, uint32_t first, uint32_t next, uint32_t written = 0) {
  return Le32(replyTo) + Le32(first) + Le32(next) + Le32(written) + Le32(0) + Le32(written);
}

// A base of one message, number 7.
void WriteBase(const TTestSystem &system, const std::string &subfields, const std::string &text,
               const std::string &links = Links(0, 0, 0)) {
  const std::string header = Padded("JAM\0"s + Le32(1) + Le32(subfields.size()), 24) + links + Le32(7) +
                             Le32(0x01000004) + Le32(0) + Le32(0) + Le32(text.size()) + Le32(0) + Le32(0);
  system.Write("a.jhr", Padded(Padded("JAM", 12) + Le32(1) + Le32(0) + Le32(1), 1024) + header + subfields);
  system.Write("a.jdx", Le32(0) + Le32(1024) + Le32(0xFFFFFFFF) + Le32(0xFFFFFFFF));
  system.Write("a.jdt", text);
}

TEST(Jam, WritesTheFormat) {
  const TTestSystem system;
  TFakeClock clock;
  clock.SetLocalTime(1997, 3, 24, 10, 20, 30);
  JAM base("a");
  ComposeMessage(base, "Hi",
                 {"\1MSGID: 2:100/2 AB12cd34", "\1REPLY: 2:100/1 1234abcd", "\1CHRS: LATIN-1 2", "one", "",
                  "SEEN-BY: 100/1 2", "\1PATH: 100/2", "SEEN-BY: 100/3", "\1PATH: 100/1"});
  base.To.clear();
  base.Local = base.Direct = base.ReceiptRequest = true;
  base.ReplyTo = 8;
  base.NextReply = 9;
  ASSERT_TRUE(base.Add());

  const std::string subfields = Subfield(2, "Ann Sender\0"s) + Subfield(6, "Hi\0"s) + Subfield(0, "2:100/2\0"s) +
                                Subfield(1, "2:100/1\0"s) + Subfield(4, "2:100/2 AB12cd34\0"s) +
                                Subfield(5, "2:100/1 1234abcd\0"s) + Subfield(2001, "100/1 2\0"s) +
                                Subfield(2002, "100/2\0"s) + Subfield(2001, "100/3\0"s) + Subfield(2002, "100/1\0"s);
  // The CRCs are those of the identifiers in small letters, begun with all bits set and not inverted.
  const std::string header = "JAM\0"s + Le32(1) + Le32(subfields.size()) + Le32(0) + Le32(0xB773B520) +
                             Le32(0x976BF860) + Le32(8) + Le32(9) + Le32(0) + Le32(Now()) + Le32(0) +
                             Le32(Now() + 86400) + Le32(1) + Le32(0x10401) + Le32(0) + Le32(0) + Le32(22) + Le32(0) +
                             Le32(0);
  EXPECT_EQ(system.Read("a.jhr"),
            Padded("JAM\0"s + Le32(Now()) + Le32(0) + Le32(1) + Le32(0) + Le32(1), 1024) + header + subfields);
  EXPECT_EQ(system.Read("a.jdx"), Le32(0) + Le32(1024));
  EXPECT_EQ(system.Read("a.jdt"), "\1CHRS: LATIN-1 2\rone\r\r");
  EXPECT_TRUE(system.Exists("a.jlr"));
}

// Threading readers match these against the CRC of each MSGID: the first identifier of each kind counts.
TEST(Jam, KeepsTheCrcsOfTheFirstIdentifiers) {
  const TTestSystem system;
  const std::pair<TTextLines, std::pair<uint32_t, uint32_t>> cases[] = {
      {{"\1MSGID: 2:100/3 00000001", "\1MSGID: 2:100/2 AB12cd34", "\1REPLY: 2:100/4 0000BEEF", "\1REPLY: x"},
       {0x2DA1D471, 0xF6CD893C}},
      {{"\1REPLY: 2:100/1 1234abcd", "text", "\1MSGID: 2:100/3 00000001"}, {0x2DA1D471, 0x976BF860}},
      {{"\1PID: x", "text"}, {0xFFFFFFFF, 0xFFFFFFFF}},
      {{"\1MSGID: fidonet.example.org 2:5020/9999.1234@FidoNet.Example.ORG 0123ABCD deadBEEF CAFEbabe 99"},
       {0x3772E297, 0xFFFFFFFF}},
  };
  for (size_t i = 0; const auto &[lines, crcs] : cases) {
    const std::string name = "a" + std::to_string(i++);
    JAM base(name);
    ASSERT_TRUE(AddMessage(base, "Hi", lines));
    const std::string headers = system.Read(name + ".jhr");
    EXPECT_EQ(std::pair(Le32At(headers, 1024 + 16), Le32At(headers, 1024 + 20)), crcs);
  }
}

// Only a whole prefix makes a subfield; a SEEN-BY line only at the end of the message.
TEST(Jam, LeavesLinesThatOnlyBeginLikeAPrefixInTheText) {
  const TTestSystem system;
  JAM base("a");
  ASSERT_TRUE(AddMessage(base, "Hi",
                         {"\1MSGI", "\1MSGID:x", "\1PIDX: y", "\1PID: ", "\1PATH:1/1", "\1REPLY:", "SEEN-BY: 1/1",
                          "text", "SEEN-BY:1/1", "SEEN"}));
  EXPECT_EQ(system.Read("a.jdt"),
            "\1MSGI\r\1MSGID:x\r\1PIDX: y\r\1PATH:1/1\r\1REPLY:\rSEEN-BY: 1/1\rtext\rSEEN-BY:1/1\rSEEN\r");
  EXPECT_TRUE(system.Read("a.jhr").ends_with(Subfield(7, "\0"s)));
}

TEST(Jam, ShowsSubfieldsAsLines) {
  const TTestSystem system;
  const std::string subfields = Subfield(2001, "1/1") + Subfield(4, "id") + Subfield(5, "2:1/9 1") +
                                Subfield(2000, "TID: x") + Subfield(0, "2:1/1.3") + Subfield(1, "2:1/2.4") +
                                Subfield(2002, "1/2") + Subfield(7, "pid\0"s) + Le32(5) + Le32(500) + "does not fit";
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"text", {"\1FMPT 3", "\1TOPT 4", "\1MSGID: id", "\1REPLY: 2:1/9 1", "\1TID: x", "\1PID: pid", "text"}},
      {"\1FMPT 3\r\1MSGID: id\r",
       {"\1TOPT 4", "\1REPLY: 2:1/9 1", "\1TID: x", "\1PID: pid", "\1FMPT 3", "\1MSGID: id"}},
      {"AREA:X\rtext\r", {"AREA:X", "\1MSGID: id", "\1REPLY: 2:1/9 1", "\1TID: x", "\1PID: pid", "text"}},
  };
  for (auto [text, lines] : cases) {
    WriteBase(system, subfields, text);
    JAM base("a");
    lines.insert(lines.end(), {"SEEN-BY: 1/1", "\1PATH: 1/2"});
    EXPECT_EQ(LinesOf(base, 7), lines);
  }
}

TEST(Jam, ContinuesTheBaseOfAnotherProgram) {
  const TTestSystem system;
  WriteBase(system, Subfield(6, std::string(100, 's')), "", Links(3, 5, 6));
  JAM base("a");
  ASSERT_TRUE(base.ReadHeader(7) && base.Private);
  EXPECT_EQ(base.Subject, std::string(71, 's'));
  EXPECT_EQ(base.NextReply, 5);
  base.Flags() = {.Sent = true};
  base.NextReply = 9;
  ASSERT_TRUE(base.WriteHeader(7));
  const auto wordAt = [&](size_t offset) { return Le32At(system.Read("a.jhr"), 1024 + offset); };
  EXPECT_EQ(wordAt(52), 0x01000010);
  EXPECT_THAT((std::vector{wordAt(24), wordAt(28), wordAt(32)}), ElementsAre(3, 9, 6));
  // Answering another message, it is no longer a reply beside the next one.
  base.ReplyTo = 4;
  ASSERT_TRUE(base.WriteHeader(7));
  EXPECT_THAT((std::vector{wordAt(24), wordAt(28), wordAt(32)}), ElementsAre(4, 9, 0));

  ASSERT_TRUE(AddMessage(base) && base.Delete(7));
  EXPECT_THAT(NumbersIn(base), ElementsAre(8));
  EXPECT_EQ(Le32At(system.Read("a.jhr"), 12), 1);
  EXPECT_EQ(base.Lowest(), 7);
  ASSERT_TRUE(base.Pack());
  EXPECT_EQ(base.Lowest(), 8);
}

// Other programs count dates in local wall-clock time, and end lines with CR. Our earlier versions ended them with
// CR LF, counted true Unix time and put the first reply at 32.
TEST(Jam, ReadsDatesAndLinksAsOtherProgramsAndOurOldVersionsWroteThem) {
  const TEastOfUtc zone;
  const TTestSystem system;
  const MDATE written{24, 3, 1997, 10, 20, 30};
  const std::tuple<std::string, std::string, uint32_t> cases[] = {
      {"x\r", Links(3, 5, 6, 859198830), 5},
      {"x\r", Links(3, 0, 6, 859198830), 0},
      {"x\r\n", Links(3, 0, 5, 859195230), 5},
      {"x\r\n", Links(3, 4, 5, 859195230), 4},
  };
  for (const auto &[text, links, nextReply] : cases) {
    WriteBase(system, "", text, links);
    JAM base("a");
    ASSERT_TRUE(base.ReadHeader(7));
    EXPECT_EQ(std::tuple(base.Written, base.Arrived, base.ReplyTo, base.NextReply),
              std::tuple(written, written, 3U, nextReply));
  }

  JAM base("b");
  ASSERT_TRUE(AddMessage(base));
  EXPECT_EQ(Le32At(system.Read("b.jhr"), 1024 + 36), 859198830);
  EXPECT_TRUE(base.ReadHeader(1) && base.Written == written);
}

TEST(Jam, LeavesAFileOfAnotherKindAlone) {
  const TTestSystem system;
  system.Write("a.jhr", RandomBytes(2000));
  JAM base;
  EXPECT_FALSE(base.Open("a") || AddMessage(base) || base.Pack());
  EXPECT_EQ(system.Read("a.jhr"), RandomBytes(2000));
}

// Some tossers wipe a base that has no last-read file. A base made anew gets one like its other files, and keeps one
// that another line left with the readers' places in it.
TEST(Jam, MakesTheLastReadFileOnlyWhereThereIsNone) {
  const TTestSystem system;
  const auto modeOf = [&](const std::string &name) {
    struct stat info {};
    return stat(system.Path(name).c_str(), &info) == 0 ? info.st_mode : 0;
  };
  system.Write("kept.jlr", "readers");
  for (const auto &[name, lastRead] : {std::pair("made"s, ""s), std::pair("kept"s, "readers"s)}) {
    JAM base;
    ASSERT_TRUE(base.Open(name)) << name;
    EXPECT_EQ(system.Read(name + ".jlr"), lastRead) << name;
    EXPECT_TRUE(system.Exists(name + ".jlr")) << name;
  }
  EXPECT_EQ(modeOf("made.jlr"), modeOf("made.jhr"));
}

// Runs `during` at the first pause, which is when a lock is found held.
class TPausingClock : public TFakeClock {
 public:
  explicit TPausingClock(std::function<void()> during) : During(std::move(during)) {}

  int Poll(std::span<pollfd> descriptors, int milliseconds) override {
    if (During) std::exchange(During, nullptr)();
    return TFakeClock::Poll(descriptors, milliseconds);
  }

 private:
  std::function<void()> During;
};

// Flushes the base while another process holds the format's lock on a.jhr. While we wait, `meanwhile` runs, and then
// that process ends.
bool FlushWhileAnotherProgramHoldsTheLock(JAM &base, const TTestSystem &system,
                                          const std::function<void()> &meanwhile) {
  TProcess holder([] {
    TFile headers;
    return headers.Open("a.jhr", FileMode::Update) && WaitForByteLock(headers.Descriptor(), 0, Seconds(1), "") &&
           ReplaceFile("held", "") && WaitUntil([] { return false; });
  });
  if (!WaitUntil([&] { return system.Exists("held"); })) return false;
  const TPausingClock clock([&] {
    meanwhile();
    holder.Signal(SIGKILL);
    holder.Wait();
  });
  return base.Flush();
}

// Another program of the format puts new files in place while it holds the lock that we wait for, also where the base
// opens its files again after a rest. What we write then goes into the files that the names hold, not into the ones it
// took away.
TEST(Jam, WritesIntoTheFilesThatAnotherProgramPutInPlaceWhileWeWaitedForItsLock) {
  for (const bool rested : {false, true}) {
    const TTestSystem system;
    {
      JAM other("b");
      ASSERT_TRUE(AddMessage(other, "theirs"));
    }
    JAM base("a");
    ASSERT_TRUE(AddMessage(base, "replaced"));
    base.BeginBatch();
    if (rested) {
      ASSERT_TRUE(base.Rest());
    }
    ASSERT_TRUE(AddMessage(base, "ours"));
    ASSERT_TRUE(FlushWhileAnotherProgramHoldsTheLock(base, system, [] {
      for (const std::string extension : {".jdx", ".jhr", ".jdt"}) (void)RenameFile("b" + extension, "a" + extension);
    })) << rested;
    JAM fresh("a");
    EXPECT_THAT(SubjectsIn(fresh), ElementsAre("theirs", "ours")) << rested;
  }
}

// A base opens its files again after a rest. What another program of the format appends while we wait for its lock
// stays, and ours follows it.
TEST(Jam, AppendsAfterWhatAnotherProgramAddedWhileWeWaitedToOpenTheBaseAgain) {
  const TTestSystem system;
  JAM base("a");
  ASSERT_TRUE(AddMessage(base, "first"));
  base.BeginBatch();
  ASSERT_TRUE(base.Rest());
  ASSERT_TRUE(AddMessage(base, "ours"));
  ASSERT_TRUE(FlushWhileAnotherProgramHoldsTheLock(base, system, [] { (void)AppendToFile("a.jdx", "theirs!!"); }));
  const std::string index = system.Read("a.jdx");
  ASSERT_EQ(index.size(), 24U);
  EXPECT_EQ(index.substr(8, 8), "theirs!!");
}

// A writer that is killed can leave the start of a header that it never indexed, and the next writer appends after
// those bytes, so the torn header's length runs into a header that the index names. Packing keeps only the named one.
TEST(Jam, PacksNoTornHeaderAndLosesNoneThatFollowsIt) {
  for (const size_t torn : {3, 10, 40, 75, 90, 110}) {
    const TTestSystem system;
    {
      JAM base("a");
      ASSERT_TRUE(AddMessage(base, "first", {"one"}) && AddMessage(base, "second", {"two"}));
    }
    const std::string headers = system.Read("a.jhr");
    const uint32_t last = Le32At(system.Read("a.jdx"), 12);
    ASSERT_LT(last + torn, headers.size());
    ASSERT_TRUE(AppendToFile("a.jhr", headers.substr(last, torn)));
    JAM base("a");
    ASSERT_TRUE(AddMessage(base, "third", {"three"}));
    ASSERT_TRUE(base.Pack());
    EXPECT_THAT(SubjectsIn(base), ElementsAre("first", "second", "third")) << torn;
    EXPECT_EQ(LinesOf(base, base.Highest()), std::vector<std::string>{"three"}) << torn;
  }
}

// Both programs in a zone east of UTC, where a date counted in local time differs from one in Unix time.
class JamWithCrashMail : public testing::Test {
 protected:
  JamWithCrashMail() {
    Peer.AddNode("2:100/2");
    Peer.AddArea("TEST", "JAM", "msg/test", "2:100/2");
  }

  bool PeerTosses(const std::string &subject) {
    const TPeerMessage message{.Area = "TEST", .FromAddress = "2:100/2", .Subject = subject};
    return !Peer.WritePacket(message, Peer.Inbound()).empty() && Peer.Toss();
  }

  TEastOfUtc Zone;
  TTestSystem System;
  TCrashMail Peer{System, "2:100/1"};
};

// The program misreads numbers whose lower bytes reach 0x80 (dates, lengths, offsets), and this date has none.
constexpr MDATE PeerDate{27, 3, 2024, 12, 0, 0};
const std::string Kludges[] = {"\1MSGID: 2:100/2 1", "\1REPLY: 2:100/3 2", "\1CHRS: LATIN-1 2", "\1TZUTC: 0100",
                               "\1FLAGS NPD"};

TEST_F(JamWithCrashMail, ShowsAllThatItStoredWithTheDateItWasWritten) {
  std::string text = "AREA:TEST\r";
  for (const std::string &kludge : Kludges) text += kludge + "\r";
  text += "Hello.\r * Origin: Peer (2:100/2)\rSEEN-BY: 100/1 2\r\1PATH: 100/2\r";
  const TPackedMessage message{.Date = PeerDate.FidoText(), .To = "Bob", .From = "Ann", .Subject = "Hi", .Text = text};
  System.Write(Peer.Inbound() + "00000001.pkt", PacketHeaderBytes("2:100/2", "2:100/1") + message.Bytes() + PacketEnd);
  ASSERT_TRUE(Peer.Toss()) << Peer.Log();

  JAM base("msg/test");
  ASSERT_TRUE(base.Read(1, Unwrapped));
  EXPECT_EQ(base.Written, PeerDate);
  EXPECT_EQ(std::tuple(base.From.Str(), base.To.Str(), base.Subject.Str(), base.FromAddress.Str()),
            std::tuple("Ann", "Bob", "Hi", "2:100/2"));
  // It keeps CHRS, TZUTC and FLAGS in subfield 2000, where a forwarded copy finds them too.
  std::vector<std::string> lines(std::begin(Kludges), std::end(Kludges));
  lines.insert(lines.end(), {"Hello.", " * Origin: Peer (2:100/2)", "SEEN-BY: 100/1 2", "\1PATH: 100/2 1"});
  EXPECT_THAT(base.Text, ElementsAreArray(lines));
}

// As our tosser stores echomail. It sends it on with our kludges and date, and without LF.
TEST_F(JamWithCrashMail, SendsOnWhatWeStored) {
  JAM base("msg/test");
  ComposeMessage(
      base, "Hi",
      {Kludges[0], Kludges[1], Kludges[2], "Hello.", " * Origin: Peer (2:100/2)", "SEEN-BY: 100/2 3", "\1PATH: 100/2"});
  base.From = "Ann";
  base.To = "Bob";
  base.ToAddress.clear();
  base.Written = PeerDate;
  ASSERT_TRUE(base.Add());
  ASSERT_LT(Le32At(System.Read("msg/test.jhr"), 1024 + 8) % 256, 0x80);
  ASSERT_EQ(Peer.Run("RESCAN TEST RESCANNODE 2:100/2").Status, 0) << Peer.Log();

  ASSERT_THAT(Peer.WaitingMail(), testing::SizeIs(1));
  // The packet's header holds the hour as a binary number, which is a line feed from 10:00 to 10:59.
  EXPECT_FALSE(::Contains(System.Read(Peer.WaitingMail()[0]).substr(sizeof(PKTHDR)), '\n'));
  PACKET packet;
  ASSERT_TRUE(packet.OpenToRead(Peer.WaitingMail()[0], true) && packet.Read(1, Unwrapped));
  EXPECT_EQ(packet.Written, PeerDate);
  EXPECT_EQ(std::tuple(packet.From.Str(), packet.To.Str(), packet.Subject.Str()), std::tuple("Ann", "Bob", "Hi"));
  // A rescan gets a trail of its own, which a stored trail in the text would double.
  EXPECT_THAT(packet.Text, ElementsAre("AREA:TEST", Kludges[0], Kludges[1], "\1RESCANNED 2:100/1.0", Kludges[2],
                                       "Hello.", " * Origin: Peer (2:100/2)", "SEEN-BY: 100/1 2", "\1PATH: 100/1"));
}

TEST_F(JamWithCrashMail, ReadsItsBase) {
  ASSERT_TRUE(PeerTosses("First") && PeerTosses("Second")) << Peer.Log();
  JAM base("msg/test");
  EXPECT_THAT(SubjectsIn(base), ElementsAre("First", "Second"));
  const auto lines = LinesOf(base, 2);
  EXPECT_THAT(lines.front(), StartsWith("\1MSGID: 2:100/2 "));
  EXPECT_THAT(lines, Contains("Hello from the peer."));
  EXPECT_THAT(lines, Contains(StartsWith("SEEN-BY: 100/")));
  EXPECT_EQ(base.From, "Peer Sysop");
}

TEST_F(JamWithCrashMail, ExportsWhatWeWrote) {
  JAM base("msg/test");
  ComposeMessage(base, "Ours", {"\1MSGID: 2:100/1 12345678", "Line one", " * Origin: Us (2:100/1)"});
  base.Local = true;
  base.Written = MDATE::Now();
  ASSERT_TRUE(base.Add());
  ASSERT_TRUE(Peer.Scan()) << Peer.Log();

  ASSERT_THAT(Peer.WaitingMail(), testing::SizeIs(1));
  PACKET packet;
  ASSERT_TRUE(packet.OpenToRead(Peer.WaitingMail()[0], true) && packet.Read(1, Unwrapped));
  EXPECT_EQ(packet.Subject, "Ours");
  EXPECT_THAT(packet.Text, testing::IsSupersetOf({"AREA:TEST", "\1MSGID: 2:100/1 12345678", "Line one"}));
  EXPECT_TRUE(base.ReadHeader(1) && base.Sent);
}

TEST_F(JamWithCrashMail, SharesOurBaseAlsoAfterPacking) {
  JAM base("msg/test");
  ASSERT_TRUE(AddMessage(base, "A") && AddMessage(base, "B") && AddMessage(base, "C"));
  ASSERT_TRUE(PeerTosses("Peer 1")) << Peer.Log();
  ASSERT_TRUE(base.Delete(1) && base.Delete(3) && base.Pack());
  ASSERT_TRUE(PeerTosses("Peer 2")) << Peer.Log();
  ASSERT_TRUE(AddMessage(base, "D"));

  EXPECT_THAT(NumbersIn(base), ElementsAre(2, 4, 5, 6));
  EXPECT_THAT(SubjectsIn(base), ElementsAre("B", "Peer 1", "Peer 2", "D"));
  EXPECT_THAT(LinesOf(base, 2), ElementsAre("Text"));
}

// What packing makes of a base that a killed writer left a torn header in is a base that the peer adds to.
TEST_F(JamWithCrashMail, AddsToOurBasePackedPastATornHeader) {
  {
    JAM base("msg/test");
    ASSERT_TRUE(AddMessage(base, "A") && AddMessage(base, "B"));
  }
  const std::string headers = System.Read("msg/test.jhr");
  const uint32_t last = Le32At(System.Read("msg/test.jdx"), 12);
  ASSERT_TRUE(AppendToFile("msg/test.jhr", headers.substr(last, 75)));
  JAM base("msg/test");
  ASSERT_TRUE(AddMessage(base, "C") && base.Pack());
  ASSERT_TRUE(PeerTosses("Peer")) << Peer.Log();

  EXPECT_THAT(SubjectsIn(base), ElementsAre("A", "B", "C", "Peer"));
  EXPECT_THAT(LinesOf(base, 3), ElementsAre("Text"));
}

}  // namespace
