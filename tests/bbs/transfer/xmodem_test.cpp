/*
 * Runs the transfer code's XMODEM, YMODEM-G and plain text paths against a scripted peer. Say
 * queues what the peer sends, Expect holds the script until the given output has appeared, and
 * Com.Sent gathers what went out. The tests check that output and what the transfer left on disk.
 * Block builds the packets for both directions.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/support/crc.h"

namespace {

using namespace std::string_literals;
using namespace testing;

const std::string Ack = "\x06";
const std::string Nak = "\x15";
const std::string Eot = "\x04";
const std::string Cancel = "\x18\x18\x18\x18\x18\b\b\b\b\b";

// A block is a mark, the number, its complement, the data and a CRC with the high byte first: 3 +
// 128 + 2 = 133 bytes for a short one. Mark 1 announces 128 bytes of data; other lengths get mark
// 2, which stands for 1024.
std::string Block(uint8_t number, const std::string &data) {
  const uint16_t crc = StringCrc16(data);
  const std::string head = {data.size() == 128 ? '\1' : '\2', char(number), char(~number)};
  return head + data + char(crc >> 8) + char(crc);
}

std::string Block(uint8_t number, char fill) { return Block(number, std::string(128, fill)); }

class XModem : public Test {
 protected:
  TTestSystem System;
  TFakeClock Clock;
  TScriptedCom Com;
  TRecordingLog Log;
  TWired<TTransfer> Transfer{Com, Log};
};

TEST_F(XModem, ReceiverAsksAtOnceThenSettlesForChecksumsThenCancels) {
  EXPECT_FALSE(Transfer.ReceiveXModem("file"));
  EXPECT_EQ(Com.Sent, "CCCCC" + std::string(5, Nak[0]) + Cancel);
  EXPECT_FALSE(System.Exists("file"));
}

TEST_F(XModem, ReceiverOutlivesRepeatedAndDamagedBlocksFullOfEots) {
  Com.Say("\r\n" + Block(1, 'a')).Expect(Ack).Say(Block(1, 'a')).Expect(Ack);
  // The filler is made of EOTs, so a receiver that left the rest of a rejected block unread would
  // take it for the end of the file.
  Com.Say(Block(7, Eot[0])).Expect(Nak).Say("?" + Block(2, Eot[0]).substr(1)).Expect(Nak);
  Com.Say(Block(2, 'b')).Expect(Ack).Say(Block(3, 'c')).Expect(Ack).Say(Block(4, 'd').substr(1)).Expect(Nak);
  Com.Say(Block(4, 'd')).Expect(Ack).Say(Eot).Expect(Ack);
  EXPECT_TRUE(Transfer.ReceiveXModem("file"));
  EXPECT_EQ(System.Read("file"),
            Padded("", 128, 'a') + Padded("", 128, 'b') + Padded("", 128, 'c') + Padded("", 128, 'd'));
}

TEST_F(XModem, ReceiverNeitherReplacesAFileNorAcknowledgesWhatItCannotWrite) {
  EXPECT_FALSE(Transfer.ReceiveXModem(System.Write("there", "precious")));
  EXPECT_EQ(System.Read("there"), "precious");

  // A block of 128 bytes does not fit into 100, so a cancel goes out in place of its Ack.
  const TFileSizeLimit fullDisk(100);
  Com.Say(Block(1, 'a'));
  EXPECT_FALSE(Transfer.ReceiveXModem("file"));
  EXPECT_EQ(Com.Sent, "C" + Cancel);
}

// Another line, or the sysop's file base update, must never find half an upload under its name.
TEST_F(XModem, ReceiverShowsTheFileOnlyOnceItIsWhole) {
  std::vector<std::vector<std::string>> seen;
  Com.OnSent = [&](std::string_view) { seen.push_back(ListDirectory("in")); };
  Com.Say(Block(1, 'a')).Expect(Ack).Say(Eot).Expect(Ack);
  EXPECT_TRUE(Transfer.ReceiveXModem(System.MakeDirectory("in") + "/file"));
  // The three sends are the opening C, the Ack for the block and the Ack for the EOT; the file
  // must have its name by the time that last one goes out.
  EXPECT_THAT(seen, ElementsAre(IsEmpty(), IsEmpty(), ElementsAre("file")));
  EXPECT_EQ(System.Read("in/file"), std::string(128, 'a'));

  Com.Say(Block(1, 'b')).Expect(Ack).HangUp();
  EXPECT_FALSE(Transfer.ReceiveXModem("in/cut"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("in"), {}), 1);
}

TEST_F(XModem, SenderIgnoresEarlyAcksAndAnswersPiledUpRequestsOnce) {
  const std::string block = Block(1, '\x1A');
  Com.Say(Ack + "CCC").Expect(block).Say(Ack).Expect(Eot).Say(Nak).Expect(Eot).Say(Ack);
  EXPECT_TRUE(Transfer.SendXModem(System.Write("empty", "")));
  EXPECT_EQ(Com.Sent, block + Eot + Eot);
}

TEST_F(XModem, SenderCancelsAfterTenRepeats) {
  Com.Say("C");
  Com.OnSent = [&](std::string_view) { Com.Say(Nak); };
  EXPECT_FALSE(Transfer.SendXModem(System.Write("file", "x")));
  // The first try and ten repeats make 11 blocks of 133 bytes.
  EXPECT_EQ(Com.Sent.size(), 11 * 133 + Cancel.size());
}

TEST_F(XModem, YModemGStreamsWithoutAcks) {
  SetFileTime(System.Write("dir/Name", std::string(2048, 'x')), 0777);
  // The header carries the bare name, the size in decimal and the time in octal; the s suffix
  // keeps the NUL between them.
  const std::string header = Block(0, Padded("Name\0"s + "2048 777", 128));
  const std::string data = Block(1, std::string(1024, 'x')) + Block(2, std::string(1024, 'x')) + Eot;
  Com.Say("G").Expect(header).Say("G").Expect(data).Say(Ack + "G");
  EXPECT_TRUE(Transfer.SendYModemG("dir/Name"));
  EXPECT_EQ(Com.Sent, header + data + Block(0, '\0'));
}

using AsciiDump = XModem;

TEST_F(AsciiDump, PausesWhileTypedTextStandsAndStopsAtAControlKey) {
  const std::string text(1000, '.');
  Com.Say("\bab").Pause(Seconds(5)).Say("\b\b");
  EXPECT_TRUE(Transfer.SendASCIIDump(System.Write("text", text)));
  // No dot may fall between the typed a and the second erasure. The 8 counts the echo: two letters
  // and two erasures of three bytes each.
  EXPECT_THAT(Com.TakeSent(), AllOf(HasSubstr(".ab\b \b\b \b."), SizeIs(2 + text.size() + 8)));

  Com.Expect("...").Say("\x03");
  EXPECT_FALSE(Transfer.SendASCIIDump("text"));
  EXPECT_LT(Com.Sent.size(), text.size());
}

}  // namespace
