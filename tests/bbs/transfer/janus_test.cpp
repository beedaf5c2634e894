/*
 * Checks the Janus protocol, which sends and receives at the same time, first against a scripted
 * peer and then between two instances. The scripted tests lay down which packet must come before
 * the peer answers, and measure waits on a fake clock. The tests with two ends give each system
 * its own directories, join them by a simulated line that can damage, drop, delay or cut, and
 * judge by the files that are left on both sides.
 */
#include "bbs/transfer/janus.h"

#include <gmock/gmock.h>

#include "tests/support/simulated_line.h"
#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/outbound.h"

namespace {

using namespace std::string_literals;
using namespace testing;
using enum JanusType;

std::string Packet(JanusType type, std::string_view data = {}) { return EncodeJanusPacket(type, data); }
// The offset tells the sender where to start in the file; -1 declines it.
std::string NameAck(int32_t offset) { return Packet(FileNameAck, Le32(offset) + '\xC0'); }
// An empty name says that this side has nothing further to send.
const std::string NoMoreFiles = Packet(FileName, "\0\0\xC0"s);

TEST(JanusPackets, AreFramedAndStuffed) {
  // The type follows the data. A control byte is sent as \x10 and the byte with bit 0x40 flipped,
  // so \x11 becomes \x10 and Q; the return is escaped after the @ but not after another return.
  // This packet opens with ! and ends in two check bytes, the next opens with # and ends in four.
  EXPECT_EQ(Packet(FileName, "@\r\r\x10\x11\x13"), "\x10!@\x10M\r\x10P\x10Q\x10SA\x10\"\xD3\xE4");
  EXPECT_EQ(Packet(EndOfFileAck), "\x10#E\x10\"\x2B\x4B\xA5\x6D");
}

class JanusScripted : public Test {
 protected:
  JanusScripted() {
    Janus.Inbound = "in";
    Janus.SendQueue = &Queue;
  }

  void Enqueue(const std::string &name, std::string_view bytes) {
    Queue.Path = System.Write(name, bytes);
    // Since a sent file is deleted, a test can tell from the disk whether it counted as sent.
    Queue.DeleteAfter = true;
    Queue.Add();
  }

  TTestSystem System;
  TFakeClock Clock;
  TScriptedCom Com;
  TRecordingLog Log;
  TFileQueue Queue;
  TWired<TJanus> Janus{Com, Log};
};

TEST_F(JanusScripted, HaltsAfterTwoSilentMinutesWithBlocksFitForTheSpeed) {
  Enqueue("a", std::string(200, 'x'));
  Janus.Speed = 110;
  // The peer accepts the file and then falls silent. At this speed the 200 bytes must start with a
  // block of 128.
  Com.Expect("a\0"s).Say(NameAck(0));
  const int64_t start = Clock.Milliseconds();
  Janus.Transfer();
  EXPECT_NEAR(Clock.Milliseconds() - start, 120'000, 1000);
  EXPECT_THAT(Com.Sent, AllOf(HasSubstr(Packet(Block, Le32(0) + std::string(128, 'x'))), HasSubstr(Packet(Halt))));
  EXPECT_TRUE(System.Exists("a"));
}

TEST_F(JanusScripted, RefusesRequestsAndGoesOnWithOrWithoutAnAcknowledgement) {
  Com.Expect(NoMoreFiles).Say(Packet(Request, "files")).Expect(Packet(RequestRefused)).Say(Packet(RequestRefusedAck));
  // This refusal gets no acknowledgement, and the sender must still return to its empty name
  // packet.
  Com.Expect(NoMoreFiles).Say(Packet(Request, "more")).Expect(Packet(RequestRefused));
  Com.Expect(NoMoreFiles).Say(NameAck(-1) + NoMoreFiles).Expect(NameAck(-1));
  Janus.Transfer();
  EXPECT_TRUE(Com.Finished());
  EXPECT_THAT(Com.Sent, AllOf(Not(HasSubstr(Packet(Halt))), Not(HasSubstr(Packet(EndOfFileAck)))));
}

TEST_F(JanusScripted, IsNotMisledByStrayOrImpossibleAnswers) {
  Enqueue("a", "first");
  Enqueue("b", "second");
  // The name of a goes out twice, so two answers to it may come. The second -1 is such a leftover
  // and must not make the sender skip b.
  Com.Expect("a\0"s).Expect("a\0"s).Say(NameAck(-1)).Expect("b\0"s).Say(NameAck(-1));
  // An offset of 7 lies beyond the six bytes of "second", and the acknowledgement before it is too
  // short; 2 is the first usable answer, so sending starts at "cond".
  Com.Say(Packet(EndOfFileAck) + Packet(FileNameAck, "\xFF") + NameAck(7) + NameAck(2)).Expect("cond");
  // Neither request may move the sender: the first points past the end, the second lacks its time.
  Com.Say(Packet(Reposition, Le32(7) + Le32(0)) + Packet(Reposition, Le32(0))).Pause(Seconds(1)).Say(Packet(Halt));
  Janus.Transfer();
  EXPECT_THAT(Com.Sent, Not(HasSubstr("second")));
  EXPECT_TRUE(System.Exists("a") && System.Exists("b"));
  // A declined file leaves the queue but stays on disk, while b, cut off by the halt, remains
  // queued.
  EXPECT_TRUE(Queue.Count() == 1 && Queue.First() && Queue.Path.ends_with("/b"));
}

TEST_F(JanusScripted, StoresNothingBeyondTheAnnouncedSize) {
  const std::string last = Packet(Block, Le32(0) + "1234");
  Com.Say(Packet(FileName, "../X.PKT\0"s + "4 1 0\0\xC0"s)).Expect(NameAck(0));
  // One byte more than announced, a packet too short for its offset, and a block far too large
  // must each be passed over without spoiling the file.
  Com.Say(Packet(Block, Le32(0) + "abcde") + Packet(Block, "ab") + Packet(Block, Le32(0) + std::string(3000, 'x')));
  // The last block comes again as if the acknowledgement had been lost, and has to be acknowledged
  // again.
  Com.Say(last).Expect(Packet(EndOfFileAck)).Say(last).Expect(Packet(EndOfFileAck)).HangUp();
  Janus.Transfer();
  EXPECT_TRUE(Com.Finished());
  EXPECT_EQ(System.Read("in/x.pkt"), "1234");
  EXPECT_THAT(Log.Messages, ElementsAre(" Receiving X.PKT; 4b, 0 min.", "+CPS: 4 (4 bytes)  Efficiency: 0%",
                                        "+Received-J/32 IN/X.PKT"));
}

TEST_F(JanusScripted, AsksAgainForAGapWhenNothingMoreComes) {
  const std::string contents = RandomBytes(4096);
  const std::string first = Packet(Block, Le32(0) + contents.substr(0, 2048));
  const std::string second = Packet(Block, Le32(2048) + contents.substr(2048));
  // A request holds the time that the gap was first seen, which is now.
  const std::string gapAt0 = Packet(Reposition, Le32(0) + Le32(uint32_t(Now())));
  // The second block arrives first and leaves a gap at 0.
  Com.Say(Packet(FileName, "f\0"s + "4096 1 0\0\xC0"s)).Expect(NameAck(0)).Say(second).Expect(gapAt0);
  const int64_t asked = Clock.Milliseconds();
  Com.Expect(gapAt0).Say(first + second).Expect(Packet(EndOfFileAck)).HangUp();
  Janus.Transfer();
  EXPECT_TRUE(Com.Finished());
  EXPECT_EQ(System.Read("in/f"), contents);
  // With nothing new arriving, the request is repeated after half the timeout.
  EXPECT_NEAR(Clock.Milliseconds() - asked, Janus.Timeout * 1000 / 2, 1000);
}

// A device that tells what it holds, and puts it on the line at the speed that Janus was given.
class TDeviceCom : public TScriptedCom {
 public:
  // A byte takes ten bits on the line, so 115,200 bits a second give 86 milliseconds for 1000
  // bytes.
  explicit TDeviceCom(uint32_t bitsPerSecond) : MillisecondsPerKilobyte(10'000'000 / bitsPerSecond) {}

  size_t MostWaiting = 0;  // right after a write

  std::optional<size_t> OutputWaiting() const override {
    return size_t(std::max<int64_t>(LineFree - MonotonicMilliseconds(), 0) * 1000 / MillisecondsPerKilobyte);
  }

 protected:
  void Transmit(std::string_view bytes) override {
    // A write starts when the line is free, or now if it is idle: 2048 bytes at 86 milliseconds
    // per thousand keep it busy for 176 more.
    LineFree = std::max(LineFree, MonotonicMilliseconds()) + int64_t(bytes.size()) * MillisecondsPerKilobyte / 1000;
    MostWaiting = std::max(MostWaiting, *OutputWaiting());
    TScriptedCom::Transmit(bytes);
  }

 private:
  const int64_t MillisecondsPerKilobyte;
  int64_t LineFree = 0;
};

TEST_F(JanusScripted, KeepsLittleWaitingInADeviceThatTellsWhatItHolds) {
  const std::string contents = RandomBytes(40'000);
  Enqueue("a", contents);
  TDeviceCom device(115'200);
  TWired<TJanus> janus(device, Log);
  janus.Speed = 115'200;
  janus.Inbound = "in";
  janus.SendQueue = &Queue;
  device.Say(NoMoreFiles).Expect("a\0"s).Say(NameAck(0));
  // 38,912 is 19 blocks of 2048, so this is the last block, with the remaining 1088 bytes.
  device.Expect(Packet(Block, Le32(38'912) + contents.substr(38'912))).Say(Packet(EndOfFileAck));
  device.Expect(NoMoreFiles).Say(NameAck(0));
  janus.Transfer();
  EXPECT_TRUE(device.Finished());
  EXPECT_EQ(janus.FilesSent, 1U);
  // A tenth of a second of the line, and the block that went when there was less.
  EXPECT_LT(device.MostWaiting, 1152 + 2048 + 100);
}

// Two systems, "a" and "b", each with an outbound for the other.
class JanusBothEnds : public Test {
 protected:
  // The system's letter is the seed, so files of equal size differ between the two sides.
  static std::string Contents(std::string_view system, size_t size) { return RandomBytes(size, system[0]); }

  void Attach(std::string_view system, size_t size) {
    const std::string path = System.Write(Format("%s/files/F%d", system, size), Contents(system, size));
    ASSERT_TRUE(SetFileTime(path, TSimulatedLine::WallStart));  // it goes in the file's name packet
    // The ^ asks for the file to be deleted once it is sent, which Waiting relies on.
    ASSERT_TRUE(AppendToFile(Format("%s/out/00010001.flo", system), "^" + path + "\r\n"));
  }

  void Call(TSimulatedLine &&line) {
    const auto side = [this](const std::string &system, uint32_t &received) {
      // The name is captured by copy because side has returned by the time this runs; the counter
      // by reference, as its result is wanted.
      return [this, system, &received](TCom &com) {
        TOutbound outbound(system + "/out");
        outbound.Add(2, 1, 1, 0, "");
        TWired<TJanus> janus(com, Log);
        janus.Speed = system == "a" ? 115200 : 9600;
        janus.Inbound = system + "/in";
        janus.Outbound = &outbound;
        janus.Transfer();
        received = janus.FilesReceived;
      };
    };
    line.Run(side("a", Received[0]), side("b", Received[1]));
  }

  // Delivered means that the copy is complete and the sender has deleted its own.
  bool Delivered(std::string_view from, size_t size) {
    const std::string copy = Format("%s/in/f%d", from == "a" ? "b" : "a", size);
    return System.Exists(copy) && System.Read(copy) == Contents(from, size) && !Waiting(from, size);
  }
  bool Waiting(std::string_view system, size_t size) { return System.Exists(Format("%s/files/F%d", system, size)); }

  TTestSystem System;
  TRecordingLog Log;
  uint32_t Received[2] = {};
};

TEST_F(JanusBothEnds, ExchangeEverythingOverALineThatFlipsDropsAndDelays) {
  constexpr size_t Sizes[] = {0, 1, 2, 3, 4096, 60'000};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    for (const size_t size : Sizes) Attach("a", size), Attach("b", size);
    // Two that the other side has already, before others that it has not.
    ASSERT_TRUE(CopyFile("a/files/F1", "b/in/f1") && CopyFile("a/files/F2", "b/in/f2"));
    TSimulatedLine line(seed);
    line.FlipOneIn = line.DropOneIn = 8000;
    line.DelayOneIn = 15;
    line.LongestDelay = Seconds(25);
    Call(std::move(line));
    for (const size_t size : Sizes) EXPECT_TRUE(Delivered("a", size) && Delivered("b", size)) << seed << ": " << size;
    // System a receives all six files, b only the four it lacked. The two declined ones still
    // count as delivered, so their sender deletes them too.
    EXPECT_THAT(Received, ElementsAre(6, 4)) << seed;
    RemoveTree("a");
    RemoveTree("b");
  }
}

TEST_F(JanusBothEnds, ResumeAfterTheCarrierDrops) {
  Attach("a", 100'000);
  Attach("b", 100'000);
  for (const bool last : {false, true}) {
    // Checked before the second call as well: what the cut left behind must not appear among the
    // received files.
    EXPECT_THAT(System.List("a/in"), IsEmpty());
    TSimulatedLine line;
    // The first call cannot finish both files within this limit. The second has the same limit and
    // succeeds because it sends only the rest.
    line.CutAfter = 130'000;
    Call(std::move(line));
    EXPECT_EQ(Delivered("a", 100'000) && Delivered("b", 100'000), last);
  }
  EXPECT_THAT(Log.Text(), HasSubstr("+Synchronizing to offset "));
}

TEST_F(JanusBothEnds, LeaveTheSenderItsFilesWhenTheyCannotBeStored) {
  Attach("a", 5000);
  Attach("a", 10);
  System.Write("b/in", "not a directory");
  Call(TSimulatedLine());
  RemoveFile("b/in");
  // One byte less than the larger file needs, so that writing fails although the file could be
  // created.
  const TFileSizeLimit fullDisk(4999);
  Call(TSimulatedLine());
  EXPECT_TRUE(Waiting("a", 5000) && Waiting("a", 10));
  EXPECT_THAT(Log.Messages, IsSupersetOf({"!Can't create b/in/f5000", "!Can't write b/in/f5000"}));
}

TEST_F(JanusBothEnds, PassOverAFileThatCannotBeSentAndNamePacketsApart) {
  System.Write("a/out/00010001.cut", "crash");
  System.Write("a/out/00010001.out", "normal");
  System.Write("a/out/00010001.hlo", "");
  Attach("a", 7);
  Attach("a", 8);
  TFile huge;
  // 2^31 is one more than a signed 32-bit offset can hold, so this file cannot be sent, and F8
  // behind it must still go.
  ASSERT_TRUE(huge.Open("a/files/F7", FileMode::Update) && huge.Truncate(1ULL << 31));
  Call(TSimulatedLine());
  const auto packet = MatchesRegex("[0-9a-f]{8}\\.pkt");
  // Both packets share the stem 00010001 and would collide if they kept it on the other side.
  EXPECT_THAT(System.List("b/in"), UnorderedElementsAre(packet, packet, "f8"));
  EXPECT_THAT(System.List("a/out"), ElementsAre("00010001.flo"));
  // F7 was listed first, so the list ends with it only if the line for F8 is gone.
  EXPECT_THAT(System.Read("a/out/00010001.flo"), EndsWith("F7\r\n"));
  EXPECT_TRUE(Waiting("a", 7));
}

TEST(FileQueue, RemovesByNameAndDeletesWhatIsMarked) {
  const TTestSystem system;
  TFileQueue queue;
  for (const std::string name : {"keep", "temp"}) {
    queue.Name = name;
    queue.Path = system.Write(name, "x");
    queue.DeleteAfter = name == "temp";
    queue.Add();
  }
  queue.Remove("absent");
  EXPECT_EQ(queue.Count(), 2U);
  // The name matches regardless of case, and the file stays on disk because it was not marked for
  // deletion.
  queue.Remove("KEEP");
  queue.Remove("temp");
  EXPECT_FALSE(queue.First());
  EXPECT_THAT(system.List(), ElementsAre("keep"));
}

}  // namespace
