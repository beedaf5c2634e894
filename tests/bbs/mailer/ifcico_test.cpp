/*
 * Runs real mail sessions over local connections between a test site and ifcico, which runs as a
 * separate process. The fixture queues a packet and a file in each direction; a test then either
 * calls an answering ifcico or lets it call through TakeCall, and afterwards compares the
 * directories of both sides. The parameterized tests run once with EMSI and once with YooHoo. The
 * last test kills ifcico in the middle of a transfer and relies on queues and partial files
 * lasting from one call to the next.
 */
#include "tests/support/ifcico.h"

#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include "comm/socket.h"
#include "tests/support/mail_site.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/okfile.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::StartsWith;

uint64_t LargestFileIn(const std::string &directory) {
  uint64_t largest = 0;
  for (const std::string &name : ListDirectory(directory)) {
    // A file may be moved or deleted between the listing and this look while a transfer is
    // running, so one without information is skipped. An empty directory gives 0.
    if (const auto file = FileInfo(JoinPath(directory, name))) largest = std::max<uint64_t>(largest, file->Size);
  }
  return largest;
}

// Compared so, large files do not fill the report of a failure.
size_t Copies(const std::vector<std::string> &contents, const std::string &bytes) {
  return std::ranges::count(contents, bytes);
}

class IfcicoLink : public testing::Test {
 protected:
  IfcicoLink() {
    Site.AddNode("2:250/20", "Secret");
    Site.Queue("2:250/20", "out", OurPacket);
    Site.Attach("2:250/20", "ours.zip", OurFile);
    System.Write("ifcico/outb/00fa000a.out", TheirPacket);
    // The caret asks for the file to be deleted once it is sent, which ExpectAllDelivered checks.
    // The list is named after our address in hex: 250 is 00fa and 10 is 000a.
    System.Write("ifcico/outb/00fa000a.flo", "^" + System.Write("ifcico/theirs.zip", TheirFile) + "\n");
  }

  // With `cutWhen`, ifcico is killed as soon as that holds: stopped first, so that it sends nothing more than what
  // is on its way already.
  TDetect::Result TakeCall(const TIfcico &peer, const std::function<bool()> &cutWhen = {}) {
    // The address is 127.0.0.1. No port is given, so the system picks a free one, and it is read
    // back for the caller. Listening starts before ifcico does, so its connection cannot be
    // refused.
    const TDescriptor listener = ListenOn({.Address = 0x7F000001});
    TProcess caller(peer.Caller(LocalEndpoint(listener.Get()).Port));
    EXPECT_TRUE(PollUntil(listener.Get(), POLLIN, TimerSet(Seconds(PatienceSeconds))));
    TDescriptorCom com(AcceptFrom(listener.Get()));
    std::thread cutter;
    if (cutWhen) {
      // Answer keeps this thread busy until the session ends, so the condition has to be watched
      // from another one.
      cutter = std::thread([&] {
        EXPECT_TRUE(WaitUntil(cutWhen));
        caller.SignalGroup(SIGSTOP);
        caller.SignalGroup(SIGKILL);
      });
    }
    const TDetect::Result result = Site.Answer(com);
    // The thread refers to local variables, and destroying it unjoined would end the program, so
    // it is joined before returning.
    if (cutter.joinable()) cutter.join();
    // Closing our end first lets ifcico see that the line is gone, so that waiting for it does not
    // hang.
    com.Close();
    EXPECT_NE(caller.Wait(), -1);
    return result;
  }

  std::vector<std::string> TheirInbound() const { return Site.Contents("../ifcico/protected"); }

  TTestSystem System;
  TMailSite Site{System, "site", "2:250/10"};
  const std::string OurPacket = PacketHeaderBytes("2:250/10", "2:250/20") + TPackedMessage().Bytes() + PacketEnd;
  const std::string TheirPacket = PacketHeaderBytes("2:250/20", "2:250/10") + TPackedMessage().Bytes() + PacketEnd;
  // Different seeds give the files different contents, so one cannot be mistaken for the other.
  const std::string OurFile = RandomBytes(100000, 1);
  const std::string TheirFile = RandomBytes(70000, 2);
};

// The parameter is the option that chooses the handshake.
class WithIfcico : public IfcicoLink, public testing::WithParamInterface<const char *> {
 protected:
  static bool UsesEmsi() { return *GetParam() == '\0'; }

  void ExpectAllDelivered(const TIfcico &peer) const {
    SCOPED_TRACE(Site.Log.Text() + peer.Log());
    // Further files are allowed, since a request also brings the requested file or a report.
    EXPECT_THAT(Site.Contents("protected"), IsSupersetOf({TheirPacket, TheirFile}));
    EXPECT_THAT(TheirInbound(), IsSupersetOf({OurPacket, OurFile}));
    EXPECT_THAT(Site.Contents("out"), IsEmpty());
    EXPECT_THAT(System.List("ifcico"), testing::Not(Contains("theirs.zip")));
    EXPECT_THAT(Site.Log.Text(), HasSubstr("*Peer System (2:250/20"));
    // The site saves this file in an EMSI handshake, so it proves which of the two handshakes took
    // place.
    EXPECT_EQ(System.Exists("lastemsi.dat"), UsesEmsi());
  }
};

TEST_P(WithIfcico, WeCallExchangeMailAndRequestAFile) {
  const TIfcico peer(System, "SECRET", GetParam());
  System.Write("ifcico/public/wanted.txt", "requested");
  // After YooHoo ifcico crashes on any request, even one from another ifcico.
  if (UsesEmsi()) Site.Queue("2:250/20", "req", "wanted.txt\r\n");

  TPeerProgram answerer(peer.Answerer(), System.Path());
  EXPECT_EQ(Site.Call(answerer.Com(), "2:250/20"), TDetect::MailReceived);
  EXPECT_EQ(answerer.Wait(), 0);

  ExpectAllDelivered(peer);
  // Without a request there is no such file, and reading it gives an empty string.
  EXPECT_EQ(System.Read("site/protected/wanted.txt"), UsesEmsi() ? "requested" : "");
}

TEST_P(WithIfcico, ItCallsExchangesMailAndRequestsAFile) {
  const TIfcico peer(System, "SECRET", GetParam());
  System.Write("ifcico/outb/00fa000a.req", "FILES\r\n");
  System.Write("site/allfiles.txt", "requested");
  TOkFile list("site");
  list.Name = "files";
  list.Path = "site/allfiles.txt";
  ASSERT_TRUE(list.Add());

  EXPECT_EQ(TakeCall(peer), TDetect::MailReceived);

  ExpectAllDelivered(peer);
  EXPECT_EQ(System.Read("ifcico/protected/allfiles.txt"), "requested");
  EXPECT_THAT(TheirInbound(), Contains(HasSubstr("Report on file-request")));
}

TEST_P(WithIfcico, ItGetsNoMailWithTheWrongPassword) {
  const TIfcico peer(System, "GUESS", GetParam());
  Site.Cfg.Emsi = UsesEmsi();
  TakeCall(peer);

  SCOPED_TRACE(Site.Log.Text() + peer.Log());
  // The peer's name in the log shows that the handshake got far enough to identify it, so the
  // missing mail is not due to a failed connection.
  EXPECT_THAT(Site.Log.Text(), HasSubstr("*Peer System (2:250/20"));
  EXPECT_THAT(TheirInbound(), IsEmpty());
  EXPECT_THAT(Site.Contents("out"), Contains(OurPacket));
  EXPECT_THAT(Site.Contents("protected"), IsEmpty());
}

// ifcico is killed twice halfway through a large file, first one of its own and then one of ours. Each call delivers
// what the cut one did not, and nothing arrives twice or under its final name before it is whole.
TEST_F(IfcicoLink, CallsCutInMidFileLoseNothingAndResume) {
  const TIfcico peer(System, "SECRET");
  const std::string theirs = RandomBytes(32 << 20, 3);
  const std::string ours = RandomBytes(32 << 20, 4);
  const std::string theirPath = System.Write("ifcico/theirs.bin", theirs);
  // The new line is added to the existing list, so the fixture's theirs.zip is still sent as well.
  System.Write("ifcico/outb/00fa000a.flo", System.Read("ifcico/outb/00fa000a.flo") + "^" + theirPath + "\n");
  const std::string ourPath = Site.Attach("2:250/20", "ours.bin", ours);
  const auto grown = [this](std::string_view directory) {
    // The condition holds from 1 MiB on. The fixture's files of 70000 and 100000 bytes cannot
    // reach that, so the cut falls within one of the 32 MiB files. The path is copied because the
    // returned function outlives this call.
    return [this, directory = System.Path(directory)] { return LargestFileIn(directory) >= 1 << 20; };
  };
  const auto unlockPeer = [this] {  // ifcico leaves its lock behind when it is killed
    for (const std::string &name : System.List("ifcico/outb")) {
      if (name.ends_with(".bsy")) RemoveFile(System.Path(JoinPath("ifcico/outb", name)));
    }
  };

  TakeCall(peer, grown("site/protected/.vesk-unfinished"));
  {
    SCOPED_TRACE(Site.Log.Text() + peer.Log());
    EXPECT_THAT(System.List("site/protected"), Not(Contains("theirs.bin")));
    EXPECT_THAT(System.List("site/protected/.vesk-unfinished"), ElementsAre(StartsWith("theirs.bin.")));
    EXPECT_TRUE(FileExists(theirPath));
  }

  unlockPeer();
  // ifcico keeps a file in tmp/ of its inbound until it is whole.
  TakeCall(peer, grown("ifcico/protected/tmp"));
  {
    SCOPED_TRACE(Site.Log.Text() + peer.Log());
    EXPECT_EQ(Copies(Site.Contents("protected"), theirs), 1);
    // The log shows that their file went on from the part kept by the first call instead of
    // starting over.
    EXPECT_THAT(Site.Log.Text(), HasSubstr("+Synchronizing to offset"));
    EXPECT_THAT(System.List("site/protected/.vesk-unfinished"), IsEmpty());
    EXPECT_FALSE(FileExists(theirPath));
    EXPECT_EQ(Copies(TheirInbound(), ours), 0);
    EXPECT_TRUE(FileExists(ourPath));
  }

  unlockPeer();
  // Mailer rather than MailReceived: their mail had all arrived by the second call, and just ours
  // was still to be sent.
  EXPECT_EQ(TakeCall(peer), TDetect::Mailer);
  SCOPED_TRACE(Site.Log.Text() + peer.Log());
  const std::vector<std::string> received = Site.Contents("protected");
  const std::vector<std::string> delivered = TheirInbound();
  for (const std::string *bytes : {&TheirPacket, &TheirFile, &theirs}) EXPECT_EQ(Copies(received, *bytes), 1);
  for (const std::string *bytes : {&OurPacket, &OurFile, &ours}) EXPECT_EQ(Copies(delivered, *bytes), 1);
  EXPECT_THAT(Site.Contents("out"), IsEmpty());
  EXPECT_FALSE(FileExists(ourPath));
}

// An empty parameter cannot serve as a test name, so the names are given here.
INSTANTIATE_TEST_SUITE_P(Handshakes, WithIfcico, testing::Values("", "NoEMSI"),
                         [](const auto &test) { return *test.param != '\0' ? "YooHoo" : "Emsi"; });

}  // namespace
