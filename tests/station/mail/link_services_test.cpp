// Areafix, raid, file echoes and nodelists through the station program itself.
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "station/mail/areamgr.h"
#include "tests/support/archiver.h"
#include "tests/support/crashmail.h"
#include "tests/support/echo_system.h"
#include "tests/support/messages.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class LinkServices : public testing::Test, public TEchoSystem {
 protected:
  // The station runs as a process of its own and reads its settings from disk, so Config is saved
  // first. The words are not quoted, which makes "TOSS PACK" two arguments. A failed ASSERT here
  // leaves this method, not the test that called it.
  void RunStation(std::string_view words) {
    ASSERT_TRUE(Config.Save());
    const TShellResult result = Shell(Format("%s %s", ShellQuote(ProgramPath("station")), words));
    ASSERT_EQ(result.Status, 0) << result.Output;
  }
};

// Three requests to differently named robots must bring five replies: the first one alone causes a
// change report, a list and the help text. The packet password and the manager password differ, so
// a mix-up of the two would show.
TEST_F(LinkServices, CrashMailLinksItselfAndTakesTheRepliesAndARescan) {
  Config.SecureMail = true;
  Config.ImportEmpty = false;
  AddZipPacker();
  Write("route.cfg", "send-to normal 2:all\n");
  Write("afxhelp.txt", ReadFile(SourcePath("starter/files/afxhelp.txt")).value_or(""));
  ASSERT_TRUE(AddMessage(*OpenMailStore(AddEcho("CHAT"), Config), "Old news", {"Text", " * Origin: Here (2:100/1)"}));
  AddFileEcho("UTILS");
  AddNode("2:100/2", [](NODES &node) {
    node.AreaMgrPwd = "secret";
    node.InPacketPwd = node.OutPacketPwd = "PACKET";
  });
  TCrashMail peer(*this, "2:100/2");
  peer.AddNode("2:100/1", "PACKET");
  peer.AddArea("CHAT", "JAM", "peer/msg/chat", "2:100/1");

  // Area names are given in lower case, and "utils" has no plus sign; both must still link the
  // areas.
  const TPeerMessage requests[] = {
      {.To = "AreaFix", .Subject = "secret", .Text = "+chat\n%linked\n%help\n", .Password = "PACKET"},
      {.To = "RAID", .Subject = "secret", .Text = "utils\n", .Password = "PACKET"},
      {.To = "AreaMgr", .Subject = "secret -l", .Text = "", .Password = "PACKET"}};
  for (const TPeerMessage &request : requests) ASSERT_NE(peer.WritePacket(request, "inbound"), "");
  RunStation("TOSS PACK");
  EXPECT_EQ(LinkedTo(TEchoLink(), "CHAT"), "2:100/2");
  EXPECT_EQ(LinkedTo(TFilechoLink(), "UTILS"), "2:100/2");

  // The rescan is asked for in this process, after the toss has linked the peer, and the next PACK
  // sends what it exported.
  ASSERT_TRUE(TAreaManager{.Cfg = &Config}.Rescan("chat", "2:100/2"));
  RunStation("PACK");  // and no request is served twice
  for (const std::string &name : List("outbound")) {
    // A .flo file lists what is to be sent and is not mail itself. A bare .out packet needs a .pkt
    // name for the peer to toss it, and the fixed name leaves room for one; bundles keep theirs.
    if (name.ends_with(".flo")) continue;
    ASSERT_TRUE(RenameFile("outbound/" + name, peer.Inbound() + (name.ends_with(".out") ? "00000001.pkt" : name)));
  }
  ASSERT_TRUE(peer.Toss()) << peer.Log();

  std::vector<std::string> subjects;
  std::string everything;
  for (const std::string &name : List(peer.NetMail())) {
    // A stored *.MSG message begins with two names of 36 bytes, so the subject follows at 36 + 36
    // = 72.
    constexpr size_t SubjectOffset = 72;
    subjects.push_back(TextAt(Read(peer.NetMail() + name), SubjectOffset));
    everything += Read(peer.NetMail() + name);
  }
  EXPECT_THAT(subjects,
              testing::UnorderedElementsAre("EchoMail changes report", "List of linked echomail areas", "Areafix help",
                                            "FileEcho changes report", "List of available echomail areas"));
  EXPECT_THAT(everything, HasSubstr("Area CHAT has been added."));
  EXPECT_THAT(everything, HasSubstr("%PASSIVE"));
  EXPECT_THAT(SubjectsIn(*OpenMailStore({StorageJam, "peer/msg/chat"})), ElementsAre("Old news"));
}

TEST_F(LinkServices, TheWordsTicAndNodelistRunWithoutAConsole) {
  AddFileEcho("NODES");
  ReceiveTic("NODES", "net.lst", "Host,100,Net\r\n,2,Some_Board\r\n");
  RunStation("TIC");
  // The announced file and its ticket must both have left the inbound directory.
  EXPECT_THAT(List("inbound"), IsEmpty());
  ASSERT_TRUE(BuildPath("nodes") && CopyFile("files/nodes/net.lst", "nodes/net.lst"));

  TNodes nodes(Config.Nodelist);
  // Neither this definition nor the list names a zone, yet the entry must be found as 2:100/2.
  nodes.AddNodelist("net.lst", "", 0);
  ASSERT_TRUE(nodes.SaveNodelist());
  RunStation("NODELIST");
  ASSERT_TRUE(nodes.Read("2:100/2", true));
  EXPECT_EQ(nodes.SystemName, "Some Board");
}

}  // namespace
