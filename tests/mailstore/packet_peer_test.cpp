// Packets and *.MSG directories, exchanged with CrashMail.
#include <gmock/gmock.h>

#include "mailstore/fidosdm.h"
#include "mailstore/packet.h"
#include "tests/support/crashmail.h"

namespace {

using testing::Contains;
using testing::SizeIs;

class PacketPeer : public testing::Test {
 protected:
  // The third argument of AddArea names the area's directory, and the fourth the systems that
  // share it. Both are nodes here, so echomail from one of them goes on to the other.
  PacketPeer() {
    Peer.AddNode("2:100/1", "EIGHTCHR");
    Peer.AddNode("2:100/3", "DOWN");
    Peer.AddArea("TEST", "MSG", "echo", "2:100/1 2:100/3");
  }

  // Declared before Peer, which is built from it and is destroyed first.
  TTestSystem System;
  TCrashMail Peer{System, "2:100/2"};
  PACKET Packet;
};

TEST_F(PacketPeer, TossesOurPacketAndWeReadWhatItStoresAndForwards) {
  // Opening a new packet writes its header, so the addresses and the password have to be set
  // before that.
  Packet.FromAddress = "2:100/1";
  Packet.ToAddress = "2:100/2";
  Packet.Password = "EIGHTCHR";
  ASSERT_TRUE(Packet.Open(Peer.Inbound() + "00000001.pkt", false));
  Packet.From = std::string(50, 'f');
  Packet.To = "All";
  Packet.Subject = std::string(71, 's');
  Packet.Written = {4, 7, 1997, 10, 0, 0};
  ASSERT_TRUE(Packet.Add({"AREA:TEST", "\001MSGID: 2:100/1 1", "Echo", " * Origin: Us (2:100/1)", "SEEN-BY: 100/1 2"}));
  // This sender differs from the one in the packet's header. Its zone and point travel in the
  // text, as INTL 2:100/2 1:234/5 and FMPT 6.
  Packet.FromAddress = "1:234/5.6";
  Packet.Private = true;
  ASSERT_TRUE(Packet.Add({"Net"}));
  ASSERT_TRUE(Peer.Toss()) << Peer.Log();

  FIDOSDM echo("echo");
  ASSERT_TRUE(echo.Read(echo.Highest(), Unwrapped));
  // A packed message holds 35 characters of a name, so 15 of the 50 are lost, while the subject of
  // 71 arrives whole.
  EXPECT_EQ(echo.From, std::string(35, 'f'));
  EXPECT_EQ(echo.Subject, Packet.Subject);
  EXPECT_EQ(echo.Written, Packet.Written);
  EXPECT_THAT(echo.Text, Contains("Echo"));

  FIDOSDM netMail(Peer.NetMail());
  ASSERT_TRUE(netMail.Read(netMail.Highest(), Unwrapped));
  EXPECT_EQ(netMail.FromAddress, "1:234/5.6");
  EXPECT_EQ(netMail.ToAddress, "2:100/2.0");
  EXPECT_TRUE(netMail.Private);

  // The echomail came from 2:100/1, so it goes on to 2:100/3 only, and the netmail was for the
  // peer itself.
  ASSERT_THAT(Peer.WaitingMail(), SizeIs(1));
  ASSERT_TRUE(Packet.OpenToRead(Peer.WaitingMail()[0], true));
  EXPECT_EQ(Packet.ToAddress, "2:100/3.0");
  EXPECT_EQ(Packet.Password, "DOWN");
  ASSERT_TRUE(Packet.Read(1, Unwrapped));
  // Our line named 1 and 2, and the peer added 3 when it sent the message there.
  EXPECT_THAT(Packet.Text, Contains("SEEN-BY: 100/1 2 3"));
  EXPECT_FALSE(Packet.Damaged());
}

TEST_F(PacketPeer, ItsNetMailKeepsItsAddressesThroughOurBase) {
  ASSERT_TRUE(Packet.OpenToRead(Peer.WritePacket({.FromAddress = "3:633/9.4", .ToAddress = "2:100/1.5"}, "in")));
  FIDOSDM base("net");
  // A packet opened without an index is read in sequence, with number 0. The netmail then goes
  // into the directory by way of the packet's own fields.
  ASSERT_TRUE(Packet.Read(0, Unwrapped) && base.Add(&Packet) && base.Read(base.Highest(), Unwrapped));
  EXPECT_EQ(base.FromAddress, "3:633/9.4");
  EXPECT_EQ(base.ToAddress, "2:100/1.5");
  EXPECT_THAT(base.Text, Contains("Hello from the peer."));
}

TEST_F(PacketPeer, ScansOurDirectory) {
  FIDOSDM echo("echo");
  echo.Local = true;
  echo.FromAddress = "2:100/2";
  echo.Written = MDATE::Now();
  ASSERT_TRUE(echo.Add({"New"}));
  ASSERT_TRUE(Peer.Scan()) << Peer.Log();

  // The message was written here, so both nodes get a packet.
  ASSERT_THAT(Peer.WaitingMail(), SizeIs(2));
  ASSERT_TRUE(Packet.OpenToRead(Peer.WaitingMail()[0], true) && Packet.Read(1, Unwrapped));
  EXPECT_EQ(Packet.Number(), 1U);
  EXPECT_THAT(Packet.Text, Contains("New"));
  // Read again from the disk, because it is the peer that marks the message as sent.
  ASSERT_TRUE(echo.ReadHeader(2));
  EXPECT_TRUE(echo.Sent);
}

}  // namespace
