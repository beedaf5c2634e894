// Mail on its way out: the scanner and the netmail export.
#include <gmock/gmock.h>

#include "mailstore/packet.h"
#include "tests/support/messages.h"
#include "tests/support/tossing_system.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

// Posts local messages into echo areas, exports them and looks at the packets left in the
// outbound. Many tests export twice, as the high water mark decides what the second run may still
// send.
class Scanner : public testing::Test, public TTossingSystem {
 protected:
  void Post(std::string_view tag, std::string_view subject, const TTextLines &lines = {"Text"}) {
    const auto base = Base(tag);
    ComposeMessage(*base, subject, lines);
    base->Local = true;
    base->FromAddress = "2:100/1.7";
    ASSERT_TRUE(base->Add());
  }

  PACKET Packet;
};

TEST_F(Scanner, AddressesEachCopyAndSendsItOnce) {
  Config.ReplaceTearline = true;
  Config.Tearline = "Us %1";
  AddNode("3:300/2@other", "THREE");
  System.AddEcho("TEST", "2:100/1.5 <2:100/8 3:300/2");
  Post("TEST", "1", {"", "--- quoted", "--- editor", " * Origin: Us"});
  Processor.Export();
  EXPECT_EQ(Processor.SentCount, 2U);
  Processor.Export();

  // Names are net and node in hexadecimal: 100/1 is 00640001, with a directory of its own for
  // points, and 300/2 is 012c0002. The "<" link 2:100/8 gets no packet, though it is listed in
  // SEEN-BY.
  EXPECT_THAT(System.List("outbound"), ElementsAre("00640001.pnt"));
  EXPECT_THAT(PacketSubjects("outbound/00640001.pnt/00000005.xpr"), ElementsAre("1"));
  ASSERT_TRUE(Packet.OpenToRead("outbound.003/012c0002.xpr"));
  EXPECT_EQ(Packet.Password, "THREE");
  EXPECT_THAT(LinesOf(Packet, 1), ElementsAre("AREA:TEST", "--- quoted", "--- Us 2.99.37", " * Origin: Us",
                                              "SEEN-BY: 100/1 8 300/2", "\001PATH: 100/1"));
  EXPECT_EQ(Packet.FromAddress, "3:7/1.0");
  EXPECT_THAT(Log.Messages,
              ElementsAre("#Scanning messages", ":   TEST                 (Sent=0002)",
                          "+2 ECHOmail message(s) forwarded", "#Scanning messages", "+No ECHOmail messages forwarded"));
}

TEST_F(Scanner, KnowsOurOwnMessageWhenItComesBack) {
  System.AddEcho("TEST", "2:100/2");
  Post("TEST", "1", {"\001MSGID: 2:100/2 1", "Text"});
  Processor.Export();
  // The export has to remember the id of what it sent, or the same message coming back would be
  // tossed as new.
  Toss({PackedEcho("TEST", "1")});
  EXPECT_EQ(Processor.DupeCount, 1U);
}

TEST_F(Scanner, APersonalLinkGetsOnlyItsSysopsMail) {
  // The "!" limits a link to mail for the node's sysop. Node 3 has the matching name and 4
  // another; 5 has no entry to compare with, and gets the message.
  System.AddEcho("TEST", "!2:100/3 !4 !5");
  AddNode("2:100/3", "", {.SysopName = TFixedText<48>("BOB READER")});
  AddNode("2:100/4", "", {.SysopName = TFixedText<48>("Somebody Else")});
  Post("TEST", "1");
  Processor.Export();
  EXPECT_THAT(System.List("outbound"), ElementsAre("00640003.xpr", "00640005.xpr"));
}

TEST_F(Scanner, TakesOnlyTheListedTagsWhenThereAreAny) {
  for (const char *tag : {"ONE", "TWO"}) {
    System.AddEcho(tag, "2:100/3");
    Post(tag, tag);
  }
  System.Write("echotoss.log", "UNKNOWN\ntwo\n");
  Processor.Export();
  Processor.Export();
  // The list holds for one run: the first export sends TWO although the tag is written in lower
  // case, and the second, with no list left, sends ONE.
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("TWO", "ONE"));
}

TEST_F(Scanner, CatchesUpWithoutLinksAndPullsDownAMarkThatIsTooHigh) {
  System.AddEcho("TEST", "", StorageSquish);
  Post("TEST", "1");
  Processor.Export();
  // The mark moves on even with nobody to send to, so a link added later does not get the old
  // mail.
  EXPECT_EQ(+Area("TEST").HighWaterMark, 1U);
  Base("TEST")->SetHWM(50);
  Processor.Export();
  EXPECT_THAT(Log.Messages, Contains("!Found HWM error: 50 / 1 (msg/test)"));
  EXPECT_EQ(+Area("TEST").HighWaterMark, 1U);
}

TEST_F(Scanner, LeavesTheMarkAloneWhileTheBaseOrTheLinksAreOutOfReach) {
  System.AddEcho("TEST", "2:100/3");
  for (const char *file : {"echolink.dat", "msg/test.jhr"}) {
    Post("TEST", file);
    ASSERT_TRUE(RenameFile(file, "away"));
    // A directory in place of the file makes opening it fail. Were the mark moved all the same,
    // the message would be missing from the next export.
    System.MakeDirectory(file);
    Processor.Export();
    ASSERT_TRUE(RemoveTree(file) && RenameFile("away", file));
    Processor.Export();
  }
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("echolink.dat", "msg/test.jhr"));
  EXPECT_THAT(Log.Messages, Contains("!Cannot scan TEST").Times(2));
}

TEST_F(Scanner, LeavesTheMarkBeforeWhatCouldNotBeWritten) {
  System.AddEcho("TEST", "2:100/3 4");
  Post("TEST", "large", {std::string(20'000, 'x')});
  // Only the packet for node 4 is blocked, but one mark serves all links of the area, so the
  // message has to wait for both.
  System.MakeDirectory("outbound/00640004.xpr");
  Processor.Export();
  EXPECT_THAT(Log.Messages, Contains("!Cannot open the packet for 2:100/4"));
  RemoveTree("outbound/00640004.xpr");
  {
    // The limit ends with this block. The message of 20,000 characters cannot fit below it, so
    // writing fails halfway instead of at opening.
    const TFileSizeLimit full(10'000);
    Processor.Export();
  }
  EXPECT_EQ(Processor.SentCount, 0U);
  Processor.Export();
  // One copy only: what the failed runs began for node 3 must not remain in its packet.
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("large"));
  EXPECT_THAT(PacketSubjects("outbound/00640004.xpr"), ElementsAre("large"));
}

class NetMailExport : public Scanner {
 protected:
  void Write(std::string_view to, std::string_view subject, const TMessageFlags &flags = {}) {
    const auto base = Base(SpecialBase::NetMail);
    ComposeMessage(*base, subject);
    base->Flags() = flags;
    base->ToAddress = to;
    ASSERT_TRUE(base->Add());
  }
};

TEST_F(NetMailExport, PacksByFlavourAndOnlyOnce) {
  Config.NetMailStorage = StorageJam;  // Squish has no Direct flag
  // Crash wins over Hold, so this goes into a .cut file. The next address lacks its zone and must
  // still reach 2:100/3.
  Write("2:100/3", "crash", {.Crash = true, .Hold = true});
  Write("100/3", "direct", {.Direct = true, .KillSent = true});
  Write("3:300/2", "hold", {.Hold = true});
  Write("2:100/1.5", "our point");
  Write("2:100/1", "ours");
  Write("", "nowhere");
  Processor.ExportNetMail();
  Processor.ExportNetMail();

  EXPECT_THAT(System.List("outbound"), ElementsAre("00640001.pnt", "00640003.cut", "00640003.dut"));
  EXPECT_THAT(PacketSubjects("outbound/00640003.cut"), ElementsAre("crash"));
  EXPECT_THAT(PacketSubjects("outbound.003/012c0002.hut"), ElementsAre("hold"));
  EXPECT_THAT(PacketSubjects("outbound/00640001.pnt/00000005.out"), ElementsAre("our point"));
  // Only the message with KillSent is gone. Those for ourselves and without an address stay
  // unpacked, which makes 4 packed out of 6.
  EXPECT_THAT(Subjects(SpecialBase::NetMail), ElementsAre("crash", "hold", "our point", "ours", "nowhere"));
  EXPECT_THAT(Log.Messages, Contains(":  Packed=4"));
}

TEST_F(NetMailExport, SendsMailInTransitToAPointThroughItsBoss) {
  AddNode("2:100/3", "BOSS");
  AddNode("2:100/3.7", "POINT");
  Toss({{.ToAddress = "100/3", .Text = "\001TOPT 7\rText\r"}});
  Processor.ExportNetMail();
  ASSERT_TRUE(Packet.OpenToRead("outbound/00640003.out"));
  // Packet address and password are those of the boss although the point has an entry too; only
  // the message inside keeps point 7.
  EXPECT_EQ(Packet.ToAddress, "2:100/3.0");
  EXPECT_EQ(Packet.Password, "BOSS");
  ASSERT_TRUE(Packet.Read(1, Unwrapped));
  EXPECT_EQ(Packet.ToAddress, "2:100/3.7");
}

TEST_F(NetMailExport, AttachesFilesOnlyForLocalMailAndOnlyWithIt) {
  // The subject is a list of files, split at comma, semicolon and space into a, b, c and d. The
  // message below is not local, so its subject must not send our users.dat.
  Write("2:100/3", "a,b;c d", {.FileAttach = true, .Local = true});
  Write("2:100/3", "users.dat", {.FileAttach = true});
  System.MakeDirectory("outbound/00640003.flo");
  Processor.ExportNetMail();
  RemoveTree("outbound/00640003.flo");
  Processor.ExportNetMail();
  EXPECT_EQ(System.Read("outbound/00640003.flo"), "a\r\nb\r\nc\r\nd\r\n");
  // While the .flo could not be written, the local message was held back with its files, so it
  // comes second in the packet.
  EXPECT_THAT(PacketSubjects("outbound/00640003.out"), ElementsAre("users.dat", "a,b;c d"));
}

TEST_F(NetMailExport, ServesARequestOnceAndPacksItsReply) {
  AddNode("2:100/2", "", {.AreaMgrPwd = TFixedText<32>("PW")});
  Toss({{.To = "areafix", .Subject = "pw -l", .Text = ""}, {.To = "RAID", .Subject = "pw", .Text = "%help\r"}});
  Processor.ExportNetMail();
  Processor.ExportNetMail();
  // One reply for each request after two exports shows that a request already served is not
  // answered again.
  EXPECT_THAT(PacketSubjects("outbound/00640002.out"), ElementsAre("List of available echomail areas", "Raid help"));
}

}  // namespace
