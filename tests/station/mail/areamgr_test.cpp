/*
 * Sends requests to the area manager and checks the replies, the links and node settings on disk,
 * and the packets a rescan makes. Ask() composes a request in the netmail base, points the manager
 * at it and collects the messages that were added; Report() builds on it for the usual case of one
 * summary reply. The same code serves mail areas and file areas, so tests that hold for both run
 * twice, switched by Raid. Each test has its own system directory and configuration from
 * TEchoSystem, and some put a directory or a file there by hand to bring about a failure or a
 * starting state.
 */
#include "station/mail/areamgr.h"

#include <gmock/gmock.h>

#include <set>

#include "mailstore/packet.h"
#include "tests/support/archiver.h"
#include "tests/support/echo_system.h"
#include "tests/support/messages.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

struct TReply : TMessageHeader {
  std::vector<std::string> Kludges{};
  std::string Body{};
};

// Report() cuts the reply at this text, and its leading newline is the empty line before the tear
// line.
constexpr char Footer[] = "\n--- ZuzoVAD v2.99.37\n";

class AreaManager : public testing::Test, public TEchoSystem {
 protected:
  AreaManager() {
    Manager.Cfg = &Config;
    Manager.Log = &Log;
    // The password is stored as Secret while Ask() sends SECRET, so each accepted request also
    // shows that case does not matter.
    AddNode("2:100/2", [](NODES &node) { node.AreaMgrPwd = "Secret"; });
  }

  // The request is received and flagged in every way that a reply must not be.
  std::vector<TReply> Ask(const TTextLines &lines, std::string_view subject = "SECRET",
                          std::string_view from = "2:100/2") {
    const auto base = OpenMailStore(SpecialBase::NetMail, Config);
    // The request is composed but not added to the base, so whatever lies above this number
    // afterwards is a reply.
    uint32_t number = base->Highest();
    ComposeMessage(*base, subject, lines);
    base->FromAddress = from;
    base->Private = base->Received = base->Sent = base->FileAttach = true;
    Manager.Msg = base.get();
    EXPECT_TRUE(Raid ? Manager.ProcessRaid() : Manager.ProcessAreafix());

    std::vector<TReply> replies;
    while (base->Next(number) && base->Read(number, Unwrapped)) {
      TReply &reply = replies.emplace_back(TReply{base->Header()});
      for (const std::string &line : base->Text) {
        if (IsKludge(line)) reply.Kludges.push_back(line.substr(1));
        if (!IsKludge(line)) reply.Body += line + '\n';
      }
      // The request was also marked received, sent and with a file attached. A reply that took
      // over these flags would pass for mail already dealt with.
      EXPECT_EQ(reply.Flags(), (TMessageFlags{.Local = true, .Private = true}));
    }
    return replies;
  }

  // What the one reply says between its summary line and its tear line.
  std::string Report(const TTextLines &lines) {
    const auto replies = Ask(lines);
    // Gives the count in place of the text, so a failed comparison shows how many replies there
    // were. A single reply without the footer ends up here too.
    if (replies.size() != 1 || !replies[0].Body.ends_with(Footer)) return Format("%d replies", replies.size());
    const std::string &body = replies[0].Body;
    // The first empty line closes the summary line. From "Following ...:\n\nArea TWO has been
    // added.\n" and the footer this leaves "Area TWO has been added.\n", and an empty string if
    // nothing was reported.
    return body.substr(0, body.rfind(Footer)).substr(body.find("\n\n") + 2);
  }

  NODES Requester() {
    // Reads the node from the nodelist again, so a test sees what was saved and not what the
    // manager holds in memory.
    TNodes nodes(Config.Nodelist);
    EXPECT_TRUE(nodes.Read("2:100/2"));
    return nodes;
  }

  TAreaManager Manager;
  bool Raid = false;
};

class BothManagers : public AreaManager, public testing::WithParamInterface<bool> {
 protected:
  BothManagers() {
    Raid = GetParam();
    // The area without a tag is a trap: a bare "+" must not link it and no list may show it. In
    // "2:100/2 3" the second link is short for 2:100/3.
    for (const auto &[tag, links] : {std::pair("", ""), {"ONE", "2:100/2 3"}, {"TWO", "2:100/3"}, {"THREE", ""}}) {
      Raid ? AddFileEcho(tag, links) : void(AddEcho(tag, links));
    }
  }

  std::string Links(std::string_view tag) const {
    return Raid ? LinkedTo(TFilechoLink(), tag) : LinkedTo(TEchoLink(), tag);
  }
};
INSTANTIATE_TEST_SUITE_P(, BothManagers, testing::Bool(), [](auto info) { return info.param ? "Raid" : "Areafix"; });

TEST_P(BothManagers, LinkAndUnlink) {
  // Tags match in any case, with spaces before them or words after them. Kludges, empty lines and
  // the tear line give no report line, nor does %rescan here, but a repeated command is answered
  // each time.
  EXPECT_EQ(
      Report({"\1MSGID: x", "+two please", " three", "THREE", "", "+", "none", "-one", "-one", "%rescan", "--- x"}),
      "Area TWO has been added.\nArea THREE has been added.\nArea THREE already linked.\nArea  not found.\n"
      "Area NONE not found.\nArea ONE has been removed.\nArea ONE never linked.\n");
  EXPECT_EQ(Links("ONE"), "2:100/3");
  EXPECT_EQ(Links("TWO"), "2:100/2 2:100/3");

  // The commands work in the order given: -three removes the area between the two %passive, so the
  // second one finds only TWO.
  EXPECT_EQ(Report({"%PASSIVE", "-three", "%passive", "%active"}),
            "Area TWO is now passive.\nArea THREE is now passive.\nArea THREE has been removed.\n"
            "Area TWO already passive.\nArea TWO is now active.\n");
  EXPECT_EQ(Report({"%-All"}), "Area TWO has been removed.\n");
  EXPECT_EQ(Links("TWO"), "2:100/3");
  // Nothing is linked any more and %pwd and %packer have no argument, so there is nothing to
  // report and no reply is written at all.
  EXPECT_THAT(Ask({"%passive", "%-all", "%pwd", "%packer"}), IsEmpty());
}

TEST_P(BothManagers, LeavesTheLinksThatTheSysopRestrictedToTheSysop) {
  Raid ? AddFileEcho("FOUR", ">2:100/2 3") : void(AddEcho("FOUR", ">2:100/2 3"));
  // The ">" marks a link that the node cannot drop itself, neither by name nor with %-all, which
  // still removes the other areas.
  EXPECT_EQ(Report({"-four", "%-all"}),
            "Area FOUR cannot be removed. Contact the Sysop.\nArea ONE has been removed.\n"
            "Area FOUR cannot be removed. Contact the Sysop.\n");
  EXPECT_EQ(Links("FOUR"), "2:100/2 2:100/3");

  // These calls act for the sysop and not for a request, so the restricted link goes as well.
  EXPECT_TRUE(Raid ? Manager.FileRemoveAll("2:100/2") : Manager.RemoveAll("2:100/2"));
  EXPECT_EQ(Links("FOUR"), "2:100/3");
}

TEST_P(BothManagers, ReplyInAFixedOrderEachWithItsOwnId) {
  const std::string areas = Raid ? " file areas" : " echomail areas";
  // The line of 95 characters is one too long: the help reply is expected to break it into 94 and
  // 1.
  Write(Raid ? "raidhelp.txt" : "afxhelp.txt", "Help\r\n" + std::string(95, 'x'));
  const int64_t asked = MDATE::Now().WallClock() - 2;  // a base may keep even seconds only
  // The commands are given out of order on purpose. Changes are made first, so the list of linked
  // areas already contains TWO, and -L in the subject asks for the list of available ones.
  const auto replies = Ask({"%help", "%unlinked", "%linked", "two"}, "secret -r -L");
  ASSERT_EQ(replies.size(), 5u);

  const auto row = [](const char *tag) { return Padded(tag, 31, ' ') + "About " + tag + "\n"; };
  const std::pair<std::string, std::string> expected[] = {
      {Raid ? "FileEcho changes report" : "EchoMail changes report",
       Format("Following is a summary from 2:100/1 of changes in %s topology:\n\nArea TWO has been added.\n",
              Raid ? "Fileecho" : "Echomail")},
      {"List of available" + areas,
       "Area(s) available to 2:100/2:\n\n" + row("ONE") + row("TWO") + row("THREE") + "\n3 available area(s).\n"},
      {"List of linked" + areas,
       "2:100/2 is now linked to the following area(s):\n\n" + row("ONE") + row("TWO") + "\n2 linked area(s).\n"},
      {"List of unlinked" + areas, "Area(s) not linked to 2:100/2:\n\n" + row("THREE") + "\n1 unlinked area(s).\n"},
      {Raid ? "Raid help" : "Areafix help", "Help\n" + std::string(94, 'x') + "\nx\n"}};
  std::set<std::string> ids;
  for (size_t i = 0; i < replies.size(); i++) {
    EXPECT_EQ(replies[i].Subject, expected[i].first);
    EXPECT_EQ(replies[i].Body, expected[i].second + Footer);
    EXPECT_EQ(replies[i].From, Raid ? "File Area Manager" : "Area Manager");
    EXPECT_EQ(replies[i].To, "Ann Sender");
    EXPECT_EQ(replies[i].ToAddress, "2:100/2.0");
    EXPECT_GE(replies[i].Written.WallClock(), asked) << "not the request's date";
    ids.insert(replies[i].Kludges.at(0));
  }
  EXPECT_EQ(ids.size(), replies.size());
}

TEST_P(BothManagers, RefuseWithoutTheNodesPassword) {
  AddNode("3:7/8.9", [](NODES &) {});
  // In turn: a wrong password, none, an unlisted node, a point that must not pass with its boss's
  // password, and a node with no password set, for which an empty subject must not count as a
  // match.
  for (const auto &[from, subject] : {std::pair("2:100/2", "wrong -l"),
                                      {"2:100/2", ""},
                                      {"2:100/9", "secret"},
                                      {"2:100/2.1", "secret"},
                                      {"3:7/8.9", ""}}) {
    const auto replies = Ask({"three", "%list"}, subject, from);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].Body,
              Format("\nNode %s isn't authorized to use %s at 2:100/1\n\n%s", from, Raid ? "raid" : "areafix", Footer));
  }
  EXPECT_EQ(Links("THREE"), "");
  // INTL carries both addresses without points, so point 9 needs its own TOPT line.
  EXPECT_THAT(Ask({}, "", "3:7/8.9").at(0).Kludges,
              ElementsAre("INTL 3:7/8 2:100/1", "TOPT 9", StartsWith("MSGID: 2:100/1 "), "PID: ZuzoVAD"));
}

TEST_F(AreaManager, ChangesTheNodesSettings) {
  AddZipPacker();
  // The directions are the node's own: what it calls its incoming password is the one we put on
  // packets to it, so ToNode lands in OutPacketPwd and FromNode in InPacketPwd.
  EXPECT_EQ(Report({"%PACKER zip", "%packer rar", "%sessionpwd Session", "%inpktpwd ToNode", "%outpktpwd FromNode"}),
            "Compressor set to Zip (ZIP).\nThe compressor RAR was not found.\n");
  // Nine characters are refused, and the reply must not quote the password, not even cut to eight.
  EXPECT_THAT(Report({"%pktpwd ninechars"}), testing::AllOf(HasSubstr("refused"), Not(HasSubstr("ninechar"))));
  const NODES node = Requester();
  EXPECT_EQ(node.Compressor, "zip");
  EXPECT_EQ(node.SessionPwd, "Session");
  EXPECT_EQ(node.OutPacketPwd, "ToNode");
  EXPECT_EQ(node.InPacketPwd, "FromNode");

  Raid = true;
  EXPECT_THAT(Ask({"%packer zip"}), IsEmpty());
  // Without an argument %pktpwd clears the passwords in both directions. Neither command has a
  // report line, but the reply is still sent.
  EXPECT_EQ(Report({"%pktpwd", "%pwd Another"}), "");
  EXPECT_TRUE(Requester().OutPacketPwd.empty() && Requester().InPacketPwd.empty());
  EXPECT_THAT(Ask({"%help"}, "another").at(0).Body,
              StartsWith("\nNo help file available. Contact the Sysop.\n\n\n---"));
}

TEST_F(AreaManager, TakesANodeListedInTwoDomainsAsOneNode) {
  // Only the second entry has a password. A request that names no domain is accepted by it, and
  // the new password must go into both entries, or the old one would still open one of them.
  AddNode("2:100/7@fidonet", [](NODES &) {});
  AddNode("2:100/7@othernet", [](NODES &node) { node.AreaMgrPwd = "Other"; });
  const auto replies = Ask({"%pwd Newer"}, "other", "2:100/7");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_THAT(replies[0].Body, StartsWith("Following is a summary"));
  EXPECT_THAT(Ask({}, "other", "2:100/7").at(0).Body, HasSubstr("isn't authorized"));

  std::vector<std::string> passwords;
  TNodes nodes(Config.Nodelist);
  for (bool more = nodes.First(); more; more = nodes.Next()) {
    if (nodes.Address.Str().starts_with("2:100/7")) passwords.push_back(nodes.AreaMgrPwd.Str());
  }
  EXPECT_THAT(passwords, ElementsAre("Newer", "Newer"));
}

TEST_F(AreaManager, NeverReportsALinkThatWasNotSaved) {
  AddEcho("ONE");
  // A directory under the name of the link file makes saving fail, so the manager must neither
  // report the link as added nor keep quiet about it.
  MakeDirectory("echolink.dat");
  EXPECT_EQ(Report({"one"}), "Area ONE could not be changed. Contact the Sysop.\n");
  EXPECT_EQ(Log.Text(), "#Process AreaMgr requests for 2:100/2\n!Cannot save the links of ONE\n");
}

TEST_F(AreaManager, RewritesAreasBbsAndKeepsTheAreasThatOnlyItHas) {
  Config.SystemName = "Board";
  Config.Sysop = "Sue";
  Config.AreasBbs = "areas.bbs";
  Config.UpdateAreasBbs = true;
  AddEcho("JAM", "3:7/8@other");
  AddEcho("SQ", "", StorageSquish);
  AddEcho("HUD", "", StorageHudson);
  AddEcho("PASS", "2:100/3", StoragePassthrough);
  Write("areas.bbs", "Old ! Title\r\n!old jam 2:100/9\r\n$msg/only ONLY <2:100/4\r\n");
  Report({"jam"});
  // The second request works on the file that the first one wrote; header, comment lines and the
  // extra area must not pile up.
  Report({"jam"});

  const auto line = [](const char *base, size_t width, const char *tag, const char *links) {
    return Padded(base, width, ' ') + ' ' + Padded(tag, 30, ' ') + links + '\n';
  };
  EXPECT_EQ(Read("areas.bbs"), "Board ! Sue\n;\n" + line("!msg/jam", 31, "JAM", " 2:100/2 3:7/8@other") +
                                   line("$msg/sq", 31, "SQ", "") + line("7", 30, "HUD", "") +
                                   line("P", 30, "PASS", " 2:100/3") + "$msg/only ONLY <2:100/4\n;\n");
}

TEST_F(AreaManager, RescansEveryFormatIntoThePendingPacket) {
  Config.ReplaceTearline = true;
  Config.Tearline = "Ours %1";
  AddNode("3:7/8", [](NODES &node) { node.OutPacketPwd = "PKT"; });
  const std::string paragraph = "A paragraph" + std::string(600, ' ') + "ends.";
  for (const uint16_t storage : {StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson}) {
    const std::string tag = Format("E%d", storage);
    SCOPED_TRACE(tag);
    const auto base = OpenMailStore(AddEcho(tag, "", storage), Config);
    base->SetHWM(0);
    // The node stands in SEEN-BY already, which must not stop a rescan. On the way out the point
    // 200/1.5 is dropped and our 100/1 is added to the path.
    ASSERT_TRUE(AddMessage(*base, "Theirs", {paragraph, "SEEN-BY: 7/8 100/1 200/1.5 2", "\1PATH: 200/2"}));
    // Only the last tear line of a local message is replaced. The "--- a rule" above it is text
    // and stays.
    ComposeMessage(*base, "Ours", {"--- a rule", "--- Editor", " * Origin: Here (2:100/1)"});
    base->Local = true;
    ASSERT_TRUE(base->Add());
    ASSERT_TRUE(Manager.Rescan(tag, "3:7/8"));

    PACKET packet("outbound.003/00070008.xpr");
    EXPECT_EQ(packet.Password, "PKT");
    EXPECT_EQ(packet.Number(), 2u);
    EXPECT_THAT(LinesOf(packet, 1),
                ElementsAre("AREA:" + tag, paragraph, "SEEN-BY: 7/8 100/1 200/2", "\1PATH: 200/2 100/1"));
    EXPECT_THAT(LinesOf(packet, 2), ElementsAre("AREA:" + tag, "--- a rule", "--- Ours 2.99.37",
                                                StartsWith(" * Origin"), "SEEN-BY: 7/8 100/1", "\1PATH: 100/1"));
    EXPECT_EQ(packet.FromAddress, "3:7/1.0");
    EXPECT_EQ(packet.ToAddress, "3:7/8.0");
    // The next format writes to the same packet name, so a packet left here would raise its count
    // of 2.
    packet.Kill();
  }

  AddEcho("PASS", "", StoragePassthrough);
  // Zone 2 uses the plain outbound directory, which the packets above for zone 3 did not create,
  // so its absence proves that nothing was written.
  EXPECT_FALSE(Manager.Rescan("PASS", "2:100/2") || Manager.Rescan("NONE", "2:100/2") || Exists("outbound"));
}

}  // namespace
