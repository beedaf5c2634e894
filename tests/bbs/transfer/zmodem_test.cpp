/*
 * Tests ZMODEM in two ways. ZModemScripted plays one end from a script made with Hex, Subpacket
 * and Binary, so that single headers, wrong answers and damaged input come exactly where they
 * matter. ZModemBothEnds joins a real sender to a real receiver over a simulated line that can
 * cut, flip, drop or delay, and checks what each end reports against the files on disk.
 * ReceiverThatAccepts and SenderThatOffers open the usual scripts and return Com, so a test chains
 * its own steps onto them.
 */
#include <gmock/gmock.h>

#include "tests/support/simulated_line.h"
#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/support/crc.h"

namespace {

using namespace std::string_literals;
using namespace testing;
using enum ZType;

const std::string CancelString = "\x18\x18\x18\x18\x18\b\b\b\b\b";
// Lacks the 0x20 bit that our receiver sets in its own 0x23000000, the offer of CRC-32, so the
// sender stays with the CRC-16 headers that Binary describes.
constexpr uint32_t Crc16Receiver = 0x03000000;

std::string Hex(ZType type, uint32_t position = 0) {
  const std::string bytes = char(type) + Le32(position);
  std::string header = "**\x18"s + 'B';
  // Taken as unsigned, for a negative char would be widened and print as ffffff90 rather than 90.
  for (const uint8_t byte : bytes) header += Format("%02x", byte);
  return header + Format("%04x\r\n", StringCrc16(bytes)) + (type == ZFIN ? "" : "\x11");
}

// With every control character escaped.
std::string Subpacket(const std::string &data, char end) {
  const auto escaped = [](std::string_view bytes) {
    std::string text;
    // Catches 0x00 to 0x1F and 0x80 to 0x9F; 0x11, for example, becomes 0x18 followed by 0x51.
    for (const char byte : bytes) text += (byte & 0x60) == 0 ? "\x18"s + char(byte ^ 0x40) : std::string(1, byte);
    return text;
  };
  // The CRC covers the unescaped data and the end character, but not the ZDLE between them.
  const uint16_t crc = StringCrc16(data + end);
  return escaped(data) + '\x18' + end + escaped(std::string{char(crc >> 8), char(crc)});
}

// How our binary headers with CRC-16 begin.
std::string Binary(ZType type) { return "*\x18"s + 'A' + char(type); }

struct TBlockRecorder : TProgress {
  std::vector<int> Blocks;
  void Update() override {
    if (TxBlockSize != 0) Blocks.push_back(TxBlockSize);
  }
};

class ZModemScripted : public Test {
 protected:
  TScriptedCom &ReceiverThatAccepts() {
    return Com.Say(Hex(ZRINIT, Crc16Receiver)).Expect(Binary(ZFILE)).Say(Hex(ZRPOS));
  }
  // The announcement is a name, a NUL, the size in decimal and the time.
  TScriptedCom &SenderThatOffers(const std::string &announcement) {
    return Com.Expect(Hex(ZRINIT, 0x23000000)).Say(Hex(ZFILE) + Subpacket(announcement, 'k'));
  }
  SendResult Send(std::string_view bytes) { return Transfer.SendZModem8K(System.Write("file", bytes)); }

  TTestSystem System;
  TFakeClock Clock;
  TScriptedCom Com;
  TRecordingLog Log;
  TWired<TTransfer> Transfer{Com, Log};
};

TEST_F(ZModemScripted, WaitsForALateReceiverAndEscapesWhatTheLineWouldSwallow) {
  Com.Pause(Seconds(45));
  ReceiverThatAccepts().Expect(Binary(ZEOF)).Say(Hex(ZRINIT)).Expect(Binary(ZFIN)).Say(Hex(ZFIN));
  Transfer.Telnet = true;
  Transfer.Speed = 0;
  EXPECT_EQ(Send("@\rx\r\x98\xFF\x7F\x11\x90"), SendResult::Sent);
  Transfer.ZEndSender();
  // With Telnet set, 0xFF and 0x7F go out as ZDLE m and ZDLE l. The first CR follows an at sign
  // and is escaped as M; the second follows x and stays bare, as does 0x98, while 0x90 turns into
  // 0xD0.
  EXPECT_THAT(Com.Sent, AllOf(StartsWith("rz\r**\030B00000000000000\r\n\x11"), EndsWith("OO"),
                              HasSubstr("@\x18Mx\r\x98\x18m\x18l\x18Q\x18\xD0\x18h")));
  EXPECT_THAT(Log.Messages, ElementsAre(EndsWith("/file; 9b, 0 min."), "+CPS: 9 (9 bytes)  Efficiency: 30%",
                                        AllOf(StartsWith("+Sent-Z /"), EndsWith("/FILE"))));
}

// Every byte value, and carriage returns after an at sign that may itself have been escaped or lie far back.
TEST_F(ZModemScripted, EscapesWhatTheLineWouldSwallowWhereverItFalls) {
  std::string data;
  for (int byte = 0; byte < 256; ++byte) {
    // The remainder by 4 picks what follows, and odd bytes get an x in between: 0x40 stands
    // directly before a CR, while 0x41 is followed by x, an at sign and a CR.
    const std::string_view after[] = {"\r", "@\r", "\x8D", "@\x8D"};
    data += char(byte) + std::string(byte % 2, 'x') + std::string(after[byte % 4]);
  }
  for (size_t run = 0; run < 16; ++run) data += std::string(run, 'x') + "@\r";
  const auto escaped = [](std::string_view bytes) {
    std::string line;
    char last = 0;
    for (const char byte : bytes) {
      const int character = byte & 0x7F;
      // The ZDLE is compared with all eight bits, so 0x98 passes bare; the other three count with
      // the high bit set too, so 0x90 is escaped like 0x10.
      const bool always = byte == '\x18' || character == 0x10 || character == 0x11 || character == 0x13;
      // Remembers the byte as it went onto the line, since a following CR is judged by that and
      // not by the data.
      last = always || (character == '\r' && (last & 0x7F) == '@') ? char(byte ^ 0x40) : byte;
      line += (last == byte ? ""s : "\x18"s) + last;
    }
    return line;
  };
  ReceiverThatAccepts().Expect(Binary(ZEOF)).Say(Hex(ZRINIT));
  // All 920 bytes must fit into the first block of 1024; a second subpacket would put an end mark
  // and a CRC into the middle of the expected text.
  ASSERT_LT(data.size(), 1024);
  EXPECT_EQ(Send(data), SendResult::Sent);
  EXPECT_THAT(Com.Sent, HasSubstr(escaped(data) + "\x18h"));
}

// A line cuts the input anywhere, between a ZDLE and what it stands for too, and may add flow control of its own.
TEST_F(ZModemScripted, TakesEveryByteHoweverTheLineCutsTheInput) {
  std::string data;
  for (int round = 0; round < 3; ++round) {
    for (int byte = 0; byte < 256; ++byte) data += std::string(byte % 11, char(byte)) + char(byte);
  }
  std::string line = Subpacket(data.substr(0, 3000), 'i') + Subpacket(data.substr(3000), 'h');
  // Data bytes of these values are already escaped, so the bare ones put in here are noise that
  // the receiver must drop. The step of 97 is odd, so the two take turns.
  for (size_t at = 5; at < line.size(); at += 97) line.insert(at, 1, at % 2 == 0 ? '\x11' : '\x93');
  SenderThatOffers("all\0"s + Format("%d 1", data.size())).Expect(Hex(ZRPOS)).Say(Hex(ZDATA));
  for (size_t at = 0, piece = 1; at < line.size(); at += piece, piece = piece % 13 + 1) Com.Say(line.substr(at, piece));
  Com.Say(Hex(ZEOF, data.size()));
  ASSERT_TRUE(Transfer.ReceiveZModem("in"));
  EXPECT_TRUE(System.Read("in/all") == data);
}

TEST_F(ZModemScripted, GrowsItsBlocksAndShrinksThemAfterAnError) {
  TBlockRecorder progress;
  Transfer.Progress = &progress;
  // Five blocks each of 1024, 2048 and 4096 bytes, 35,840 in all, leave exactly one of 8192.
  constexpr uint32_t Size = 5 * (1024 + 2048 + 4096) + 8192;
  ReceiverThatAccepts().Expect(Binary(ZEOF)).Say(Hex(ZRPOS, Size - 3000)).Expect(Binary(ZEOF)).Say(Hex(ZRINIT));
  EXPECT_EQ(Send(std::string(Size, 'x')), SendResult::Sent);
  // The ZRPOS brings the size down from 8192 to 2048. The 3000 bytes sent again need just 2048 +
  // 952, so the other 2048 comes from an Update without a new block.
  EXPECT_THAT(progress.Blocks, ElementsAre(1024, 1024, 1024, 1024, 1024, 2048, 2048, 2048, 2048, 2048, 4096, 4096, 4096,
                                           4096, 4096, 8192, 2048, 2048, 952));
}

// Streamed subpackets go out several to a write, but not to a serial line, where a write waits for the line to carry
// it and a ZRPOS would wait behind it.
TEST_F(ZModemScripted, WritesSubpacketsTogetherButNotToASerialLine) {
  struct TSerialLine : TScriptedCom {
    // Any value, even 0, marks a device queue; a channel without one gives nullopt.
    std::optional<size_t> OutputWaiting() const override { return 0; }
  };
  const auto mostInOneWrite = [&](TScriptedCom &com) {
    size_t most = 0;
    com.OnSent = [&](std::string_view bytes) {
      // ZDLE i ends a subpacket that another follows without waiting for a reply; the x filler
      // cannot imitate it.
      const std::string_view streamed = "\x18i";
      size_t count = 0;
      for (size_t at = bytes.find(streamed); at != bytes.npos; at = bytes.find(streamed, at + 1)) ++count;
      most = std::max(most, count);
    };
    com.Say(Hex(ZRINIT, Crc16Receiver)).Expect(Binary(ZFILE)).Say(Hex(ZRPOS)).Expect(Binary(ZEOF)).Say(Hex(ZRINIT));
    TWired<TTransfer> transfer{com, Log};
    EXPECT_EQ(transfer.SendZModem(System.Write("file", std::string(50'000, 'x'))), SendResult::Sent);
    return most;
  };
  TSerialLine serial;
  EXPECT_GT(mostInOneWrite(Com), 1);
  EXPECT_EQ(mostInOneWrite(serial), 1);
}

TEST_F(ZModemScripted, CountsNothingAsSentThatTheReceiverHasNotConfirmed) {
  // Each pair is the output to wait for and what the receiver then says: an early ZRINIT, a
  // position one past the 50,000 bytes, an abort, a ZFIN, a cancel, and silence after ZEOF.
  const std::pair<std::string, std::string> cases[] = {
      {Binary(ZDATA), Hex(ZRINIT)}, {Binary(ZDATA), Hex(ZRPOS, 50'001)}, {Binary(ZDATA), Hex(ZABORT)},
      {Binary(ZDATA), Hex(ZFIN)},   {Binary(ZDATA), CancelString},       {Binary(ZEOF), ""},
  };
  for (const auto &[moment, answer] : cases) {
    ReceiverThatAccepts().Expect(moment).Say(answer);
    EXPECT_EQ(Send(std::string(50'000, 'x')), SendResult::Failed) << answer;
    EXPECT_TRUE(Com.Finished());
  }
}

TEST_F(ZModemScripted, GivesUpOnAReceiverThatNeverGetsFurther) {
  ReceiverThatAccepts();
  Com.OnSent = [&](std::string_view bytes) {
    // Each ZEOF is answered with a request to start again at 0, so the exchange would go round
    // forever if the sender set no limit.
    if (bytes.starts_with(Binary(ZEOF))) Com.Say(Hex(ZRPOS));
  };
  EXPECT_EQ(Send("data"), SendResult::Failed);
  EXPECT_THAT(Com.Sent, EndsWith(CancelString));
}

TEST_F(ZModemScripted, DoesNotTakeASecondSkipForTheNextFile) {
  // The receiver stays quiet until ZFILE has come twice and then answers both. Its second ZSKIP
  // still belongs to the first file; taken as the reply to the next offer, it would lose that
  // file.
  Com.Say(Hex(ZRINIT, Crc16Receiver)).Expect(Binary(ZFILE)).Expect(Binary(ZFILE));
  Com.Say(Hex(ZSKIP)).Pause(Seconds(1)).Say(Hex(ZSKIP));
  Com.Expect(Binary(ZFILE)).Say(Hex(ZRPOS)).Expect(Binary(ZEOF)).Say(Hex(ZRINIT));
  EXPECT_EQ(Send("one"), SendResult::Skipped);
  EXPECT_EQ(Send("two"), SendResult::Sent);
}

TEST_F(ZModemScripted, RefusesFilesOfTwoGigabytesWithoutSayingItHasThem) {
  TFile huge;
  ASSERT_TRUE(huge.Open("huge", FileMode::Create) && huge.Truncate(1ULL << 31));
  EXPECT_EQ(Transfer.SendZModem("huge"), SendResult::Unreadable);
  EXPECT_EQ(Com.Sent, "");

  SenderThatOffers("huge\0"s + "2147483648 1");
  EXPECT_FALSE(Transfer.ReceiveZModem("in"));
  // No ZRPOS appears: the offer is turned down on its announced size, before any data is asked
  // for.
  EXPECT_EQ(Com.Sent, Hex(ZRINIT, 0x23000000) + CancelString);
}

TEST_F(ZModemScripted, AsksAgainForAnOverlongSubpacketAndSendsTheAttentionStringFirst) {
  Com.Say(Hex(ZSINIT) + Subpacket("hey", 'k'));
  // One byte over the largest block of 8192. The announcement has neither NUL nor size and is
  // still taken as a name.
  SenderThatOffers("Unterminated").Expect(Hex(ZRPOS)).Say(Hex(ZDATA) + Subpacket(std::string(8193, 'x'), 'h'));
  Com.Expect("hey" + Hex(ZRPOS)).Say(Hex(ZDATA) + Subpacket("good", 'h') + Hex(ZEOF, 4));
  EXPECT_TRUE(Transfer.ReceiveZModem("in"));
  EXPECT_EQ(System.Read("in/unterminated"), "good");
}

TEST_F(ZModemScripted, StopsReceivingWhenTheSenderGivesUpOrOnlyPretends) {
  std::string emptyBlocks;
  // Frames that bring no data must not keep the transfer alive. A hex header is 21 bytes, so
  // answering all 500 would send over 10,000, far past the 1000 allowed below.
  for (int i = 0; i < 500; ++i) emptyBlocks += Hex(ZDATA) + Subpacket("", 'k');
  for (const std::string &rest : {Hex(ZFIN), Hex(ZABORT), CancelString, ""s, emptyBlocks}) {
    SenderThatOffers("a\0"s + "10 1").Expect(Hex(ZRPOS)).Say(rest);
    EXPECT_FALSE(Transfer.ReceiveZModem("in"));
    EXPECT_TRUE(Transfer.ReceiveFailed);
    EXPECT_THAT(Com.TakeSent(), AllOf(EndsWith(CancelString), SizeIs(Lt(1000))));
    EXPECT_THAT(System.List("in"), IsEmpty());
  }
}

// A stranger may announce a small file and send a large one. It is stopped at the size announced, and nothing stays.
TEST_F(ZModemScripted, RefusesAFileThatRunsPastItsAnnouncedSize) {
  // An announced 0 is a real limit too, which the first byte breaks.
  for (const auto &[size, data] :
       {std::pair{"10"s, Subpacket("0123456789", 'i') + Subpacket("!", 'i')}, std::pair{"0"s, Subpacket("!", 'i')}}) {
    SenderThatOffers("big\0"s + size + " 1").Expect(Hex(ZRPOS)).Say(Hex(ZDATA) + data);
    EXPECT_FALSE(Transfer.ReceiveZModem("in"));
    EXPECT_TRUE(Transfer.ReceiveFailed);
    EXPECT_THAT(Com.TakeSent(), EndsWith(CancelString));
    EXPECT_THAT(ListDirectory("in/.vesk-unfinished"), IsEmpty());
    EXPECT_THAT(System.List("in"), IsEmpty());
  }
  EXPECT_THAT(Log.Text(), HasSubstr("!in/big runs past its announced size\n"));
}

TEST_F(ZModemScripted, NeverRunsACommand) {
  // The command is answered with ZCOMPL and the session closes in the usual way, but the result is
  // false because no file came.
  Com.Say(Hex(ZCOMMAND) + Subpacket("touch pwned\0"s, 'k')).Expect(Hex(ZCOMPL)).Say(Hex(ZFIN));
  Com.Expect(Hex(ZFIN)).Say("OO");
  EXPECT_FALSE(Transfer.ReceiveZModem("in"));
  EXPECT_TRUE(Com.Finished());
  EXPECT_FALSE(System.Exists("pwned"));
}

class ZModemBothEnds : public Test {
 protected:
  // The sender appends to Results, which must therefore be emptied first; Received is replaced as
  // a whole by the receiver.
  void Call(TSimulatedLine &&line, const std::vector<std::string> &paths) {
    Results.clear();
    line.Run(
        [&](TCom &com) {
          TWired<TTransfer> sender(com, Log);
          for (const std::string &path : paths) Results.push_back(sender.SendZModem8K(path));
          sender.ZEndSender();
        },
        [&](TCom &com) {
          TWired<TTransfer> receiver(com, Log);
          // Names arrive here in lower case, so this turns away out/Unwanted.
          receiver.AcceptName = [](std::string_view name) { return name != "unwanted"; };
          Received = ReceiveBatch(receiver, "in");
        });
  }

  TTestSystem System;
  TRecordingLog Log;
  const std::string Data = RandomBytes(200'000);
  // Built from System and Data, which must therefore be declared before it.
  const std::string Big = System.Write("out/BIG.ZIP", Data);
  std::vector<SendResult> Results;
  std::vector<TReceivedFile> Received;
};

TEST_F(ZModemBothEnds, ResumeACutCallAndTellWhatWasSkipped) {
  TSimulatedLine cut;
  cut.CutAfter = 150'000;
  Call(std::move(cut), {Big});
  EXPECT_THAT(Results, ElementsAre(SendResult::Failed));
  EXPECT_THAT(System.List("in"), IsEmpty());

  TSimulatedLine brief;
  // Starting over would take 200,000 bytes and be cut at 100,000, so Big arrives only if this call
  // goes on from the part kept from the first one.
  brief.CutAfter = 100'000;
  Call(std::move(brief), {Big, Big, System.Write("out/Unwanted", "x"), System.Write("out/last", "x")});
  // To the sender the second and third are both just skipped; Received tells the file already
  // there from the refused one.
  EXPECT_THAT(Results, ElementsAre(SendResult::Sent, SendResult::Skipped, SendResult::Skipped, SendResult::Sent));
  const auto arrived = [](Arrival outcome) { return Field(&TReceivedFile::Outcome, outcome); };
  EXPECT_THAT(Received, ElementsAre(arrived(Arrival::Stored), arrived(Arrival::AlreadyThere), arrived(Arrival::Refused),
                                    arrived(Arrival::Stored)));
  EXPECT_TRUE(System.Read("in/big.zip") == Data);
  EXPECT_THAT(Log.Messages, IsSupersetOf({" Receiving BIG.ZIP; 200000b, 2 min.", "+Received-Z/32 IN/BIG.ZIP"}));
}

TEST_F(ZModemBothEnds, FailTogetherOnAFullDisk) {
  // One byte too small, so the failure comes at the very end of the file.
  const TFileSizeLimit fullDisk(Data.size() - 1);
  Call(TSimulatedLine(), {Big});
  EXPECT_THAT(Results, ElementsAre(SendResult::Failed));
  EXPECT_THAT(Received, IsEmpty());
  EXPECT_THAT(Log.Messages, IsSupersetOf({"!Can't write in/big.zip", "!Aborted by remote"}));
}

TEST_F(ZModemBothEnds, GetAFileAcrossANoisyLine) {
  ASSERT_TRUE(SetFileTime(Big, TSimulatedLine::WallStart));  // it goes in the file's header, and so moves the faults
  for (unsigned seed = 1; seed <= 10; ++seed) {
    TSimulatedLine line(seed);
    line.FlipOneIn = line.DropOneIn = 15'000;
    line.DelayOneIn = 100;
    line.LongestDelay = Seconds(4);
    Call(std::move(line), {Big});
    EXPECT_THAT(Results, ElementsAre(SendResult::Sent)) << seed;
    EXPECT_TRUE(System.Read("in/big.zip") == Data) << seed;
    // Otherwise the next seed would find the file already there and skip it.
    RemoveTree("in");
  }
}

}  // namespace
