// The built program between two CrashMail systems: its uplink 2:100/2 and its downlink 2:100/3.
#include <gmock/gmock.h>

#include "mailstore/packet_format.h"
#include "station/globals.h"
#include "station/mail/driver.h"
#include "tests/support/crashmail.h"
#include "tests/support/fakes.h"
#include "tests/support/messages.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/outbound.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::SizeIs;

// Joins the station under test to two peers. Both sides of a link must name the same packet
// password, "UP" or "DOWN", because SecureMail is on. Uplink also knows 2:200/0, a system from
// which a test can let mail come in.
class RoundTrip : public testing::Test, public TTossingSystem {
 protected:
  RoundTrip() {
    Config.SecureMail = true;
    AddNode("2:100/2", "UP");
    AddNode("2:100/3", "DOWN", {.AreaMgrPwd = TFixedText<32>("FIX")});
    System.Write("route.cfg", "send-to normal 2:all\n");
    Uplink.AddNode("2:100/1", "UP", "ZIP");
    Uplink.AddNode("2:200/0");
    Uplink.AddArea("TEST", "MSG", "up/test", "2:100/1 2:200/0");
    Downlink.AddNode("2:100/1", "DOWN", "ZIP");
    Downlink.AddArea("TEST", "MSG", "down/test", "2:100/1");
  }

  // Copies the peer's mail instead of moving it, so that a second call delivers the same mail
  // again; the duplicate check below depends on that.
  void Collect(const TCrashMail &peer) {
    for (const std::string &path : peer.WaitingMail()) {
      ASSERT_TRUE(CopyFile(path, JoinPath("inbound", FileNameOf(path))));
    }
  }
  // What a session would do.
  void Deliver(std::string_view address, const TCrashMail &peer) {
    // Copies each item waiting for the address into the peer's inbound and removes it from the
    // queue, then saves the queue with Update. A bare packet gets a .pkt name so that the peer
    // tosses it; bundles keep their own.
    TOutbound outbound(Config.Outbound);
    ASSERT_TRUE(outbound.Add(ParseAddress(address)));
    for (; outbound.First(); outbound.Remove()) {
      ASSERT_TRUE(CopyFile(outbound.Complete, peer.Inbound() + (outbound.Mail ? "00000001.pkt" : outbound.Name)));
    }
    ASSERT_TRUE(outbound.Update());
    ASSERT_TRUE(peer.Toss()) << peer.Log();
  }
  // The peers keep their areas in *.MSG directories, so one storage type reads what either of them
  // received.
  static std::unique_ptr<TMailStore> PeerBase(const std::string &directory) {
    return OpenMailStore({StorageFido, directory});
  }

  // Built from the inherited System, which exists by then, and ready before the constructor's body
  // adds their nodes and areas.
  TCrashMail Uplink{System, "2:100/2", "up"};
  TCrashMail Downlink{System, "2:100/3", "down"};
};

class EchoRoundTrip : public RoundTrip, public testing::WithParamInterface<StorageCode> {};

// Mail from 2:200/0 passes through the uplink and this system to the downlink, once for each way
// of storing the area. In a passthrough area nothing is kept here, yet the mail must still be
// forwarded.
TEST_P(EchoRoundTrip, PassesMailOnOnceWithTheRightTrail) {
  System.AddEcho("TEST", "2:100/2 3", GetParam());
  const std::string paragraph = std::string(600, 'x') + " end";
  Uplink.WritePacket({.Area = "TEST", .FromAddress = "2:200/0", .ToAddress = "2:100/2", .Text = paragraph + "\n"},
                     Uplink.Inbound());
  ASSERT_TRUE(Uplink.Toss()) << Uplink.Log();
  // The second pass brings the same packet again. The log must then show 1 duplicate, and the
  // downlink must still receive a single message.
  for (int time = 0; time < 2; time++) {
    Collect(Uplink);
    ASSERT_TRUE(RunStation("TOSS SCAN PACK"));
  }
  EXPECT_THAT(System.Read("vesk1.log"), HasSubstr("1 packet(s): 0 NETmail, 1 ECHOmail, 0 Dupes, 0 Bad"));
  EXPECT_THAT(System.Read("vesk1.log"), HasSubstr("1 packet(s): 0 NETmail, 1 ECHOmail, 1 Dupes, 0 Bad"));
  EXPECT_THAT(Subjects("TEST"), SizeIs(GetParam() == StoragePassthrough ? 0 : 1));
  // The name holds the address in hexadecimal: net 100 is 0064, node 2 is 0002. Nothing may be
  // queued for the uplink, as the mail came from there.
  EXPECT_FALSE(System.Exists("outbound/00640002.flo"));

  Deliver("2:100/3", Downlink);
  const auto base = PeerBase("down/test");
  ASSERT_THAT(SubjectsIn(*base), ElementsAre("Hello"));
  const auto lines = LinesOf(*base, base->Highest());
  // Each system adds itself to the path in turn: 2, then 1, then 3. SEEN-BY is kept sorted and
  // also holds 200/0, where the message came from. The 604-character paragraph must arrive as one
  // line.
  EXPECT_THAT(lines, IsSupersetOf<std::string>({paragraph, "SEEN-BY: 100/1 2 3 200/0", "\001PATH: 100/2 1 3"}));
  EXPECT_THAT(lines, Contains(HasSubstr("MSGID")).Times(1));
}
INSTANTIATE_TEST_SUITE_P(, EchoRoundTrip,
                         testing::Values(StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson,
                                         StoragePassthrough));

// Another tosser of this system shares the area's base, in a zone east of UTC. It marks what it tossed as sent.
class SharedRoundTrip : public RoundTrip, public testing::WithParamInterface<StorageCode> {};

// The neighbour has our address and tosses into our base, so a message can be marked as sent there
// although our link has not had it. SCAN must export it all the same, with its control lines and
// date unchanged.
TEST_P(SharedRoundTrip, ForwardsWhatAnotherTosserStored) {
  const TEastOfUtc zone;
  System.AddEcho("TEST", "2:100/3", GetParam());
  TCrashMail neighbour(System, "2:100/1", "neighbour");
  // In the neighbour's settings the area has one link, 2:100/2, so passing the message on to
  // 2:100/3 is left to our scan.
  neighbour.AddNode("2:100/2");
  neighbour.AddArea("TEST", GetParam() == StorageJam ? "JAM" : "MSG", "msg/test", "2:100/2");
  const std::vector<std::string> kludges = {"\1MSGID: 2:100/2 1", "\1REPLY: 2:100/2 0", "\1CHRS: LATIN-1 2",
                                            "\1TZUTC: 0100"};
  std::string text = "AREA:TEST\r";
  for (const std::string &kludge : kludges) text += kludge + "\r";
  text += "Hello.\r * Origin: Up (2:100/2)\rSEEN-BY: 100/1 2\r\1PATH: 100/2\r";
  // That tosser misreads dates whose lower bytes reach 0x80, and this one has none.
  const MDATE written{27, 3, 2024, 12, 0, 0};
  const TPackedMessage message{.Date = written.FidoText(), .Subject = "Hi", .Text = text};
  System.Write(neighbour.Inbound() + "00000001.pkt",
               PacketHeaderBytes("2:100/2", "2:100/1") + message.Bytes() + PacketEnd);
  ASSERT_TRUE(neighbour.Toss()) << neighbour.Log();

  ASSERT_TRUE(RunStation("SCAN"));
  // Read before PACK, while the exported packet is still in its .xpr file. The mark that the
  // neighbour set in the base must not travel on with the message, so the attribute is 0.
  EXPECT_EQ(Le16At(System.Read("outbound/00640003.xpr"), sizeof(PKTHDR) + offsetof(PKTMSG, Attribute)), 0);
  ASSERT_TRUE(RunStation("PACK"));
  Deliver("2:100/3", Downlink);
  const auto base = PeerBase("down/test");
  ASSERT_TRUE(base->Read(base->Highest(), Unwrapped));
  // The time written is local time and must survive two tossers and a zone away from UTC without a
  // shift.
  EXPECT_EQ(base->Written, written);
  std::vector<std::string> lines = kludges;
  lines.insert(lines.end(), {"Hello.", " * Origin: Up (2:100/2)", "SEEN-BY: 100/1 2 3", "\1PATH: 100/2 1 3"});
  EXPECT_THAT(base->Text, IsSupersetOf(lines));
}
INSTANTIATE_TEST_SUITE_P(, SharedRoundTrip, testing::Values(StorageJam, StorageFido));

// Another scanner of this system shares the area's *.MSG base and keeps a mark of its own in 1.msg, in another field.
// Its mark passes message "2" before our links have it.
TEST_F(RoundTrip, SendsEachMessageOnceFromAMsgBaseThatAnotherScannerMarks) {
  System.AddEcho("TEST", "2:100/3", StorageFido);
  TCrashMail neighbour(System, "2:100/1", "neighbour");
  neighbour.AddNode("2:100/2");
  neighbour.AddArea("TEST", "MSG", "msg/test", "2:100/2");
  // Opens the base for one message and closes it on return, so that neither the station nor the
  // neighbour finds it open here when it scans.
  const auto post = [&](std::string_view subject) {
    const auto base = Base("TEST");
    ComposeMessage(*base, subject, {Format("\1MSGID: 2:100/1 %s", subject), "Text"});
    base->Local = true;
    base->FromAddress = "2:100/1";
    return base->Add();
  };

  ASSERT_TRUE(post("1"));
  ASSERT_TRUE(RunStation("SCAN"));
  ASSERT_TRUE(post("2"));
  ASSERT_TRUE(neighbour.Scan()) << neighbour.Log();
  // Taken after the neighbour's scan and compared at the end: our second scan must leave 1.msg
  // byte for byte as it was.
  const std::string peersMark = System.Read("msg/test/1.msg");
  ASSERT_TRUE(post("3"));
  ASSERT_TRUE(RunStation("SCAN"));

  // Message 2 is the one at risk. A scan that trusted the neighbour's mark would go straight to 3,
  // and one that forgot its own would send 1 twice.
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("1", "2", "3"));
  EXPECT_EQ(System.Read("msg/test/1.msg"), peersMark);
}

// The export step is handed to a script that starts a second station, while the first is still
// inside ProcessMail. The steps before and after it run in the first process, so both must see
// each other's files.
TEST_F(RoundTrip, AStepsCommandMayBeAnotherStation) {
  System.AddEcho("TEST", "2:100/2 3");
  System.Write("inbound/1.pkt", InboundPacket({PackedEcho("TEST", "1")}, "2:100/2", "UP"));
  System.WriteScript("scan", ShellQuote(ProgramPath("station")) + " SCAN");
  Config.ExportCommand = "./scan";
  // The station started by the script reads the settings from disk, not from this process.
  ASSERT_TRUE(Config.Save());
  // ProcessMail works on global pointers, so they are set to this test's objects first. Returning
  // true makes the process end with status 0, which Wait reports.
  TProcess line([&] {
    ::Cfg = &Config;
    ::Log = &Log;
    Daemon = true;
    ProcessMail(MP_IMPORT | MP_EXPORT | MP_PACK);
    return true;
  });
  ASSERT_EQ(line.Wait(), 0);
  // The message came from 2:100/2, so a list for 2:100/3 appears only after import, export and
  // packing have all worked.
  EXPECT_TRUE(System.Exists("outbound/00640003.flo"));
}

// Our other address, 3:7/1, between two systems of zone 3. The area names no address of its own.
TEST_F(RoundTrip, CallsItselfByItsAddressOfTheZoneOfTheLinksInTheTrail) {
  System.Write("route.cfg", "send-to normal 3:all\n");
  System.AddEcho("ZONE", "3:7/2 3");
  AddNode("3:7/2", "EAST");
  AddNode("3:7/3", "WEST");
  TCrashMail east(System, "3:7/2", "east");
  TCrashMail west(System, "3:7/3", "west");
  west.AddNode("3:7/1", "WEST", "ZIP");
  west.AddArea("ZONE", "MSG", "west/zone", "3:7/1");
  // The packet must be addressed to 3:7/1 and carry the password of 3:7/2, since secure mail
  // checks the link it comes from.
  ASSERT_NE(east.WritePacket({.Area = "ZONE", .ToAddress = "3:7/1", .Password = "EAST", .Options = "PKTTOADDR 3:7/1"},
                             "inbound"),
            "");
  ASSERT_TRUE(RunStation("TOSS SCAN PACK"));
  // The trail names us 7/1, not 100/1, since the links of the area are in zone 3. West is missing
  // here, as it is added on export and shows up in the lines checked below.
  EXPECT_THAT(LinesOf(*Base("ZONE"), 1), IsSupersetOf<std::string>({"SEEN-BY: 7/1 2", "\001PATH: 7/2 1"}));

  Deliver("3:7/3", west);
  const auto base = PeerBase("west/zone");
  ASSERT_THAT(SubjectsIn(*base), ElementsAre("Hello"));
  EXPECT_THAT(LinesOf(*base, base->Highest()), IsSupersetOf<std::string>({"SEEN-BY: 7/1 2 3", "\001PATH: 7/2 1 3"}));
}

// The transit message is for 2:100/3 but its packet is addressed to us, so it has to be forwarded.
// The request comes from the downlink and its answer goes back the same way, so both end up in one
// netmail base.
TEST_F(RoundTrip, CarriesNetMailAndAnswersAreafix) {
  System.AddEcho("TEST", "2:100/2");
  Uplink.WritePacket({.ToAddress = "2:100/3", .Subject = "Transit", .Password = "UP", .Options = "PKTTOADDR 2:100/1"},
                     "inbound");
  // The subject "fix" must match the password "FIX" that was set for this node, so case does not
  // count.
  Downlink.WritePacket({.To = "Areafix", .Subject = "fix", .Text = "+test\n", .Password = "DOWN"}, "inbound");
  ASSERT_TRUE(RunStation("TOSS SCAN PACK"));
  Deliver("2:100/3", Downlink);

  const auto base = PeerBase(Downlink.NetMail());
  ASSERT_THAT(SubjectsIn(*base), ElementsAre("Transit", "EchoMail changes report"));
  EXPECT_THAT(LinesOf(*base, base->Highest()), Contains("Area TEST has been added."));
}

// A toss large enough that its batch writes the bases side by side. The other tosser of the system then adds to one of
// them. (Reading such a base back, it misreads offsets and lengths whose lower byte reaches 0x80.)
TEST_F(RoundTrip, SharesTheBasesThatABatchWroteSideBySide) {
  const TEastOfUtc zone;
  constexpr int Each = 150;  // messages of 1 KB for each area, so that its part of the batch is written on a thread
  const std::vector<std::string> tags = {"ONE", "TWO", "THREE"};
  TCrashMail neighbour(System, "2:100/1", "neighbour");
  neighbour.AddNode("2:100/2");
  for (const std::string &tag : tags) {
    System.AddEcho(tag, "2:100/2", StorageJam);
    neighbour.AddArea(tag, "JAM", "msg/" + ToLower(tag), "2:100/2");
  }
  std::vector<TPackedMessage> messages;
  // 150 messages for each of 3 areas make 450, dealt out in turn: ONE gets 0, 3, 6 and so on up to
  // 447. Each has its own MSGID, number + 1 in hexadecimal, so none counts as a duplicate.
  for (int number = 0; number < Each * std::ssize(tags); number++) {
    const std::string text = Format("AREA:%s\r\1MSGID: 2:100/2 %08x\r%s\r * Origin: Up (2:100/2)\rSEEN-BY: 100/1 2\r",
                                    tags[number % tags.size()], number + 1, std::string(1000, 'a' + number % 26));
    messages.push_back({.Subject = Format("%d", number), .Text = text});
  }
  System.Write("inbound/00000001.pkt", InboundPacket(messages, "2:100/2", "UP"));
  ASSERT_TRUE(RunStation("TOSS"));
  ASSERT_THAT(Subjects("ONE"), SizeIs(Each));

  // Goes through the neighbour's tosser, which has to open the base that the batch wrote and
  // append to it.
  ASSERT_FALSE(
      neighbour.WritePacket({.Area = "ONE", .FromAddress = "2:100/2", .Subject = "Its own"}, neighbour.Inbound())
          .empty());
  ASSERT_TRUE(neighbour.Toss()) << neighbour.Log();
  const auto one = Subjects("ONE");
  // One more message than before, with the neighbour's last and number 0 still first: the batch
  // kept the order of the packet, and the addition overwrote nothing.
  ASSERT_THAT(one, SizeIs(Each + 1));
  EXPECT_EQ(one.back(), "Its own");
  EXPECT_EQ(one.front(), "0");
}

}  // namespace
