// A small network of the built programs on software modems: a hub with two lines, and two nodes.
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/channels.h"
#include "tests/support/messages.h"
#include "tests/support/new_caller.h"
#include "tests/support/offline_caller.h"
#include "tests/support/test_station.h"
#include "vesk_api/echolink.h"
#include "vesk_api/filedata.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char HubAddress[] = "2:250/1";
constexpr char EastAddress[] = "2:250/10";
constexpr char WestAddress[] = "2:250/20";
constexpr auto Starter = TTestStation::Layout::Starter;

// A base that can't be opened gives the one entry "(no base)", so a check that expects an empty
// base fails instead of passing by mistake.
std::vector<std::string> Subjects(const TTestStation &station, const TBaseLocation &where) {
  const auto base = OpenMailStore({where.Storage, station.Path(where.Path)});
  return base ? SubjectsIn(*base) : std::vector<std::string>{"(no base)"};
}

std::vector<std::string> Subjects(const TTestStation &station, SpecialBase which) {
  return Subjects(station, LocationOf(which, station.Config));
}

std::vector<std::string> Echomail(const TTestStation &station) { return Subjects(station, {StorageJam, "msgs/test"}); }

class Network : public testing::Test {
 protected:
  void SetUp() override {
    for (TTestStation *station : {&Hub, &East, &West}) Prepare(*station);

    ASSERT_TRUE(CopyFile(Hub.Path("events.dat"), Hub.Path("line2.dat")));
    // The copy has to follow Prepare, so that both lines share the hub's settings. It also brings
    // the first line's port, which is why the second line's own device is put back below.
    HubLine2.Config = Hub.Config;
    HubLine2.Config.TaskNumber = 2;
    HubLine2.Config.ModemPort = HubLine2.Modem.Device;
    HubLine2.Config.EventsFile = "line2";

    for (TTestStation *node : {&East, &West}) {
      Hub.AddNode(*node, Passwords());
      Link<TEchoLink>(*node, "TEST", HubAddress);
    }
    // The hub's two lines have one address. East gets its entry from the first line and West from
    // the second.
    East.AddNode(Hub, Passwords());
    West.AddNode(HubLine2, Passwords());
    East.AddNode(West, Passwords());  // netmail is not routed
    West.AddNode(East, Passwords());
    // West is left out of the hub's links for TEST on purpose: it has to ask for the area itself,
    // in AskForTheEchoAtWest.
    Link<TEchoLink>(Hub, "TEST", EastAddress);
    // A bare number takes its zone and net from the address before it: 99 is 2:250/99, the sender
    // in HatchAtEast's TIC file, and the 20 below is West, 2:250/20.
    Link<TFilechoLink>(East, "FILES", "2:250/1 <99");
    Link<TFilechoLink>(Hub, "FILES", "2:250/10 20");
    Link<TFilechoLink>(West, "FILES", HubAddress);
  }

  static EVENT TossingEvent() {
    EVENT event = AllDayEvent();
    event.ImportProtected = event.ExportMail = true;
    return event;
  }

  // Every pair of systems uses the same passwords. What one side sends as its outgoing packet
  // password is what the other expects, so the two must be equal.
  static NODES Passwords() {
    NODES node;
    node.SessionPwd = "SESSION";
    node.AreaMgrPwd = "AREAS";
    node.InPacketPwd = node.OutPacketPwd = "PACKETS";
    return node;
  }

  template <typename Links>
  static void Link(const TTestStation &station, std::string_view tag, std::string_view addresses) {
    Links links(station.Directory);
    links.Load(tag);
    EXPECT_TRUE(links.AddString(addresses) && links.Save());
  }

  void Prepare(TTestStation &station) const {
    station.Config.SecureMail = true;
    station.Config.UseFullScreenEditor = station.Config.UseFullScreenLists = false;
    // The semicolon lets rescan.now be touched even when the batch fails, and only after the scan
    // and pack have ended.
    station.Config.AfterCaller = "./batch SCAN PACK; touch rescan.now";
    station.Config.AfterMail = "./batch TIC";
    // The script hands its arguments on, so "./batch TIC" runs the station with "-daemon TIC".
    System.WriteScript(station.Path("batch"), ShellQuote(ProgramPath("station")) + " -daemon $*");
    EXPECT_TRUE(SaveRecords(station.Path("events.dat"), std::vector{TossingEvent()}));

    TMsgData echo(station.Directory);
    TFileData files(station.Directory);
    EXPECT_TRUE(echo.Read("TEST") && files.Read("GENERAL"));
    echo.Address = AddressText(station.Config.Addresses.Main());
    // The tag ties the GENERAL file area to the FILES links made in SetUp and to the Area line of
    // the TIC file.
    files.FileEchoTag = "FILES";
    EXPECT_TRUE(echo.Update() && files.Update());
  }

  // Several calls, each up to ten seconds apart, may lie between cause and effect.
  testing::AssertionResult Eventually(const std::function<bool()> &condition) const {
    if (WaitUntil(condition, 2 * PatienceSeconds)) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    for (const TTestStation *station : {&Hub, &HubLine2, &East, &West}) failure << "\n" << station->LogText();
    return failure;
  }

  // The subject is the AreaMgrPwd from Passwords(), and the text asks for TEST to be added. PACK
  // runs before the station is started, so the request is already waiting to go out by then.
  void AskForTheEchoAtWest() {
    const TBaseLocation where = LocationOf(SpecialBase::NetMail, West.Config);
    const auto netmail = OpenMailStore({where.Storage, West.Path(where.Path)});
    ComposeMessage(*netmail);
    netmail->To = "Areafix";
    netmail->Subject = "AREAS";
    netmail->FromAddress = WestAddress;
    netmail->ToAddress = HubAddress;
    netmail->Local = netmail->Private = true;
    ASSERT_TRUE(netmail->Add(TTextLines{"+TEST"}));
    ASSERT_EQ(West.Run("PACK").Status, 0);
  }

  void HatchAtEast() {
    const std::string inbound = East.Path(East.Config.ProtectedInbound);
    System.Write(inbound + "tool.zip", Tool);
    // The Crc field is the complement of what StringCrc32 returns, written as eight hexadecimal
    // digits.
    System.Write(
        inbound + "tool.tic",
        Format("Area FILES\r\nFile tool.zip\r\nDesc A tool\r\nFrom 2:250/99\r\nOrigin 2:250/99\r\nCrc %08X\r\n",
               ~StringCrc32(Tool)));
    ASSERT_EQ(East.Run("TIC").Status, 0);
  }

  // Each step names the text to wait for and the keys to send then. The echomail for TEST is
  // written first, followed by a private netmail addressed straight to West.
  void WriteAtEast() {
    TNewCaller caller(East, "jo bloggs");
    caller.Answer("min left", "ma");
    caller.Answer("", "TEST\r");
    caller.Answer("min left", "wAll\rQuestion\r");
    caller.Answer("/SAVE", "Is anyone out there?\r/SAVE\r");
    caller.Answer("#1 WRITTEN", "qef");
    caller.Answer("", Format("Ann Miller\r%s\ryLetter\r", WestAddress));
    caller.Answer("/SAVE", "Just for you.\r/SAVE\r");
    caller.Answer("WRITTEN");
  }

  // Needs East's question to be in West's base already, since the downloaded packet is searched
  // for it. The reply is then built by hand as a QWK packet and uploaded in the same call.
  void ReplyOfflineAtWest() {
    TNewCaller caller(West, "ann miller");
    caller.Answer("min left", "otTEST\r\rkyZIP\rz");
    caller.Answer("download of the file");
    caller.Transfer("rz");
    EXPECT_THAT(Shell("unzip -p offline.* MESSAGES.DAT").Output, HasSubstr("Is anyone out there?"));

    // TEST is the second area.
    const TQwkReply answer{.Conference = 2, .To = "Jo Bloggs", .Subject = "Answer"};
    System.Write("OFFLINE.MSG", QwkReplyStart + answer.Bytes());
    ASSERT_EQ(Shell("zip -q OFFLINE.REP OFFLINE.MSG").Status, 0);
    caller.Answer("Press [Enter]", "\ru");
    caller.Answer("upload option", "z");
    caller.Transfer("sz OFFLINE.REP");
    caller.Answer("Press [Enter]");
  }

  // Members are built in this order and destroyed in reverse, so System outlives the stations, and
  // Hub with its starter layout exists before HubLine2 names the same directory.
  const std::string Tool = RandomBytes(50'000);
  TTestSystem System;
  TTestStation Hub{"hub", HubAddress, Starter};
  TTestStation HubLine2{"hub", HubAddress};
  TTestStation East{"east", EastAddress, Starter};
  TTestStation West{"west", WestAddress, Starter};
};

TEST_F(Network, CarriesEveryMessageAndFileExactlyOnce) {
  ASSERT_NO_FATAL_FAILURE(AskForTheEchoAtWest());
  ASSERT_NO_FATAL_FAILURE(HatchAtEast());
  ASSERT_TRUE(HubLine2.Start("-n2") && Hub.Start() && West.Start() && East.Start());
  // East's question must not be written before the hub has linked West, or the hub could pass it
  // on without a copy for West. The links are loaded anew at each try, as the running hub changes
  // them.
  ASSERT_TRUE(Eventually([&] {
    TEchoLink links(Hub.Directory);
    return links.Load("TEST") && links.Check(WestAddress);
  }));

  WriteAtEast();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Eventually([&] { return !Echomail(West).empty(); }));
  ReplyOfflineAtWest();
  ASSERT_FALSE(HasFailure());

  // The network has come to rest when the answer is there and nothing waits to be sent.
  const auto waiting = [&] { return Shell("find */outbound* -type f -size +0 ! -name '.*' ! -name '*.$$?'").Output; };
  // East holds its own question and then the answer, hence 2. With "at least", a doubled message
  // ends the wait too and is reported by the exact comparison below.
  ASSERT_TRUE(Eventually([&] { return Echomail(East).size() >= 2 && waiting().empty(); })) << waiting();
  for (TTestStation *station : {&Hub, &HubLine2, &East, &West}) EXPECT_EQ(station->Stop(), 0);

  // HubLine2 is left out because it shares the hub's directory and bases.
  for (const TTestStation *station : {&Hub, &East, &West}) {
    SCOPED_TRACE(station->Directory + '\n' + station->Messages());
    // The nightly maintenance must neither lose anything nor have it sent again.
    for (const char *command : {"MBUTIL -P -L", "FBUTIL -U", "UBUTIL -P", "station SCAN PACK"}) {
      const TShellResult result =
          Shell(Format("cd %s && %s%s", station->Directory, ShellQuote(DirectoryOf(ProgramPath("station"))), command));
      EXPECT_EQ(result.Status, 0) << command << '\n' << result.Output;
    }
    // The whole list is compared in order, so a lost, doubled or misplaced message fails at any of
    // the three systems.
    EXPECT_THAT(Echomail(*station), ElementsAre("Question", "Answer"));
    EXPECT_THAT(Subjects(*station, SpecialBase::Dupes), IsEmpty());
    EXPECT_THAT(Subjects(*station, SpecialBase::Bad), IsEmpty());
    // EXPECT_TRUE keeps the 50,000 random bytes out of the output when the files differ.
    EXPECT_TRUE(System.Read(station->Path("files/general/tool.zip")) == Tool);
  }
  // Asked again after the maintenance, whose last command scans and packs: anything it wrongly
  // sent again would now lie in an outbound directory.
  EXPECT_EQ(waiting(), "");
  EXPECT_THAT(Subjects(West, SpecialBase::NetMail), testing::Contains("Letter").Times(1));
  EXPECT_THAT(Subjects(West, SpecialBase::NetMail), testing::Contains(HasSubstr("changes report")).Times(1));
}

}  // namespace
