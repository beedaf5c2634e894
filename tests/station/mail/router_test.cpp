/*
 * Runs routing rules over made-up pending packets and checks what they leave on disk and in the
 * log. Pend writes one packet for each address, Route applies a rule, and BundleIn and Members
 * follow the result from the flow file to the bundle and on to the packets unzipped from it. The
 * clock, the configuration and the log are shared by these steps, and mail must be pending before
 * the rule runs. The later tests make the archiver fail or kill the station halfway, and check
 * that mail is neither lost nor doubled.
 */
#include <gmock/gmock.h>

#include "mailstore/packet.h"
#include "station/mail/addressing.h"
#include "tests/support/process.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/text.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::SizeIs;
using testing::StartsWith;

class Router : public testing::Test, public TTossingSystem {
 protected:
  // Bundle names carry the weekday, so this date is why the tests expect suffixes such as .mo0.
  Router() { Clock.SetLocalTime(1997, 3, 24); }  // a Monday

  std::string Pending(std::string_view address) { return OutboundOf(Config).NodeFile(ParseAddress(address), "xpr"); }
  // Each message has its address as the subject, so a packet can still be told apart after its
  // header is changed. The password EIGHTCHR shows whether routing replaces it.
  void Pend(std::string_view addresses) {
    for (const std::string_view address : SplitWords(addresses)) {
      System.Write(Pending(address),
                   PacketHeaderBytes("2:100/1", address, "EIGHTCHR") + PackedEcho("TEST", address).Bytes() + PacketEnd);
    }
  }
  // The one bundle that a flow file lists.
  std::string BundleIn(std::string_view flowFile) {
    const std::string text = System.Read(flowFile);
    // A second line fails the match, so this also catches a bundle that is listed twice. It is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    EXPECT_THAT(text, testing::MatchesRegex("#[^\n]*\r\n")) << flowFile;
    return ParseFlowLine(TrimRight(text)).Path;
  }
  std::vector<std::string> Members(std::string_view bundle) {
    // Without this, packets unzipped by an earlier call would be counted too.
    RemoveTree("members");
    Shell(Format("unzip -q %s -d members", bundle));
    std::vector<std::string> paths = System.List("members");
    for (std::string &path : paths) path.insert(0, "members/");
    return paths;
  }
  void PackWith(std::string_view command) {
    TPacker packer;
    ASSERT_TRUE(packer.First());
    packer.PackCmd = command;
    ASSERT_TRUE(packer.Update());
  }

  TFakeClock Clock;
};

TEST_F(Router, SelectsTheSystemsThatARuleNames) {
  const char *all = "2:100/0 2:100/2 2:100/3 2:100/3.4 2:100/3.5 2:200/2 2:200/2.1 3:300/2";
  // A word takes what it leaves out from the one before: after 2:100/3, .4 is 2:100/3.4. Patterns
  // for nodes leave out points, and patterns for points leave out nodes, as 2:all.all does with
  // 2:100/3. In the rule without a flavour, 2:100/2 stands where the flavour goes and is not
  // packed. Expected addresses must be listed in the order of the full list, since the two are
  // compared in order.
  const std::pair<const char *, const char *> cases[] = {{"send-to hold 2:100/2 3 .4", "2:100/2 2:100/3 2:100/3.4"},
                                                         {"SEND hold 2:100/3 2:100/0", "2:100/0 2:100/3"},
                                                         {"send hold 2:100/all", "2:100/0 2:100/2 2:100/3"},
                                                         {"send hold 2:*", "2:100/0 2:100/2 2:100/3 2:200/2"},
                                                         {"send hold 3:all", "3:300/2"},
                                                         {"send hold 3.all", "2:100/3.4 2:100/3.5"},
                                                         {"send hold 2:all.all", "2:100/3.4 2:100/3.5 2:200/2.1"},
                                                         {"send 2:100/2 200/2 nonsense", "2:200/2"},
                                                         {"route hold 2:100/2 3.4 200/2", "2:100/2 2:100/3.4 2:200/2"}};
  for (const auto &[rule, expected] : cases) {
    Pend(all);
    Route(rule);
    std::vector<std::string_view> packed = SplitWords(all);
    // A packed packet is no longer there as a pending file, so the addresses that remain in the
    // list are those the rule selected.
    std::erase_if(packed, [&](std::string_view address) { return System.Exists(Pending(address)); });
    EXPECT_EQ(packed, SplitWords(expected)) << rule;
  }
}

TEST_F(Router, AddsToTheDaysBundleUntilItIsSent) {
  AddNode("2:100/3", "", {.Compressor = TFixedText<16>("GONE")});
  System.Write("outbound/00640003.clo", "");
  for (int run = 0; run < 2; run++) {
    Pend("2:100/3");
    Route("send-to crash 2:100/3");
  }
  const std::string bundle = BundleIn("outbound/00640003.clo");
  EXPECT_EQ(bundle, "./outbound/fd30653a.mo0");
  EXPECT_THAT(Members(bundle), SizeIs(2));
  EXPECT_THAT(System.List("outbound"), SizeIs(2));
  EXPECT_THAT(Log.Messages, Contains(testing::StartsWith("#Packing mail for 2:100/3.0 (")));

  // An emptied bundle counts as sent: the next name goes up from .mo0 to .mo1 and the empty file
  // is removed. After an empty .mo9 the digit wraps round to 0, which gives the first name again.
  System.Write(bundle, "");
  Processor.MakeArcMailName("2:100/3", 'H');
  EXPECT_THAT(Processor.BundlePath, EndsWith(".mo1"));
  EXPECT_FALSE(System.Exists(bundle));
  System.Write(bundle.substr(0, bundle.size() - 1) + "9", "");
  Processor.MakeArcMailName("2:100/3", 'H');
  EXPECT_EQ(Processor.BundlePath, bundle);
}

TEST_F(Router, LeavesABundleAloneWhileItIsBeingSent) {
  Pend("2:100/3");
  Route("send-to hold 2:100/3");
  const std::string bundle = BundleIn("outbound/00640003.hlo");
  const TProcess session([&] {
    // The claim must outlive the test's second run, so the session stays in pause() while it holds
    // it. The file is written after the claim, which tells the test that the bundle is locked.
    const TFileLock claim = OutboundOf(Config).Claim(bundle);
    System.Write("sending", "");
    return pause() == 0;
  });
  UseClock(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("sending"); }));
  // The second run must fall on the same Monday, or it would not meet the claimed .mo0 and move on
  // to .mo1.
  UseClock(&Clock);
  Pend("2:100/3");
  Route("send-to hold 2:100/3");
  EXPECT_THAT(Members(bundle), SizeIs(1));
  EXPECT_THAT(Members(bundle.substr(0, bundle.size() - 1) + "1"), SizeIs(1));
}

TEST_F(Router, ReaddressesRoutedPacketsToTheHubAndPacksNoOthers) {
  AddNode("2:100/0", "PW");
  Pend("2:100/0 2:100/3 3:300/2.5");
  System.Write("outbound/leftover.pkt", "another node's");
  Route("route-to direct 2:100/0 2:100/all 3:300/2.5");

  const auto members = Members(BundleIn("outbound/00640000.dlo"));
  ASSERT_THAT(members, SizeIs(3));
  EXPECT_THAT(PacketSubjects(members[2]), ElementsAre("3:300/2.5"));
  // Pend wrote each system's own address and EIGHTCHR here, so a match proves that both were
  // replaced by the hub's.
  EXPECT_EQ(System.Read(members[2]).substr(0, sizeof(PKTHDR)), PacketHeaderBytes("2:100/1", "2:100/0", "PW"));
  EXPECT_TRUE(System.Exists("outbound/leftover.pkt"));
}

TEST_F(Router, GivesAnUnknownHubNoOtherSystemsPassword) {
  Pend("2:100/3");
  Route("route-to hold 2:100/0 3");
  const auto members = Members(BundleIn("outbound/00640000.hlo"));
  ASSERT_THAT(members, SizeIs(1));
  EXPECT_EQ(System.Read(members[0]).substr(0, sizeof(PKTHDR)), PacketHeaderBytes("2:100/1", "2:100/0"));
}

TEST_F(Router, AFailingPackCommandLeavesThePacketPendingAsItWas) {
  AddNode("2:100/0", "PW");
  Pend("2:100/3");
  const std::string before = System.Read(Pending("2:100/3"));
  // The last is an archiver that meets a full disk and leaves its scratch file, and a bundle, behind.
  for (const char *command : {"false", "true", "touch outbound/zi0Ab12X outbound/64393480.mo0; false"}) {
    PackWith(command);
    Route("route-to hold 2:100/0 3");
    // Routing gives the packet the hub's address and password, and no trace of that may stay in
    // the pending file when packing fails.
    EXPECT_EQ(System.Read(Pending("2:100/3")), before);
    EXPECT_THAT(System.List("outbound"), ElementsAre("00640000.hlo", "00640003.xpr"));
    EXPECT_THAT(Log.Messages, Contains(Format("!Return error: %s", command)));
  }
}

// The archivers of different bundles run at once. 2:100/3's cannot finish before 2:100/2's has failed, so its
// scratch file lies beside the other's leftovers when that one ends.
TEST_F(Router, AFailingArchiverTakesNothingOfTheOthersThatRunBesideIt) {
  Pend("2:100/2 2:100/3");
  const std::string before = System.Read(Pending("2:100/2"));
  // The first argument is the bundle, and 8a3755ac is the name for 2:100/2. The other archiver
  // zips under a scratch name and moves the result into place at the end; if cleaning up after
  // 2:100/2 took that scratch file, the move would fail and 2:100/3 would have no bundle.
  System.Write("pack.sh",
               "case $1 in *8a3755ac*) touch outbound/zi0Ab12X failed; exit 1;; esac\n"
               "zip -jq outbound/zi1Cd34Y.zip \"$2\" && until [ -e failed ]; do sleep 0.01; done && mv "
               "outbound/zi1Cd34Y.zip \"$1\"\n");
  PackWith("sh pack.sh %a %f");
  Route("send-to hold 2:100/2 3");

  EXPECT_EQ(System.Read(Pending("2:100/2")), before);
  EXPECT_THAT(System.List("outbound"), ElementsAre("00640002.hlo", "00640002.xpr", "00640003.hlo", "fd30653a.mo0"));
  EXPECT_THAT(Members("outbound/fd30653a.mo0"), SizeIs(1));
  EXPECT_THAT(Log.Messages, ElementsAre(":Pack outbound mail (route.cfg)", StartsWith("#Packing mail for 2:100/2.0 ("),
                                        StartsWith("!Return error: sh pack.sh ./outbound/8a3755ac.mo0 "),
                                        ":Removed ./outbound/zi0Ab12X, which the archiver left",
                                        StartsWith("#Packing mail for 2:100/3.0 (")));
}

TEST_F(Router, FinishesWhatAKilledRunBeganWithoutDoublingIt) {
  AddNode("2:100/0", "PW");
  // In the archiver's shell, $PPID is the station that started it. The first command kills the
  // station before there is a bundle, the second when the packet is already in it.
  for (const char *command : {"kill -9 $PPID", "zip -jq %a %f; kill -9 $PPID"}) {
    Pend("2:100/3");
    PackWith(command);
    System.Write("route.cfg", "route-to crash 2:100/0 3");
    UseClock(nullptr);
    ASSERT_FALSE(RunStation("PACK"));
    PackWith("zip -jq %a %f");
    Route("");
  }
  const auto members = Members(BundleIn("outbound/00640000.clo"));
  // The finishing runs had an empty rule, so they packed what the killed ones had begun. A third
  // packet would mean that the one zipped before the second kill was added again.
  ASSERT_THAT(members, SizeIs(2));
  EXPECT_EQ(System.Read(members[0]).substr(0, sizeof(PKTHDR)), PacketHeaderBytes("2:100/1", "2:100/0", "PW"));
  EXPECT_THAT(System.List("outbound"), SizeIs(2));
}

TEST_F(Router, ChangesFlavoursAndReportsWhatItCannotRead) {
  System.Write("outbound/00640001.pnt/00000005.hlo", "held\r\nboth\r\n");
  System.Write("outbound/00640001.pnt/00000005.clo", "both\r\ncrash\r\n");
  Route("; comment\r\n%too\r\n\r\nPoll 2:100/2\r\nchange Hold crash" + std::string(150, ' ') + "2:100/1.all");
  EXPECT_THAT(System.List("outbound/00640001.pnt"), ElementsAre("00000005.clo"));
  EXPECT_EQ(System.Read("outbound/00640001.pnt/00000005.clo"), "held\r\nboth\r\ncrash\r\n");
  RemoveFile("packer.dat");
  // Poll is not reported a second time: without a packer the run ends before it gets that far.
  Route("Poll");
  EXPECT_THAT(Log.Messages, ElementsAre(":Pack outbound mail (route.cfg)", "!Unknown keyword 'Poll' on line #4",
                                        ":Changing 2:100/1.5 from HOLD to CRASH", ":Pack outbound mail (route.cfg)",
                                        "!No compressor(s) defined"));
}

}  // namespace
