#include "tests/support/ifcico.h"

#include <gmock/gmock.h>

#include "comm/socket.h"
#include "tests/support/mail_site.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/okfile.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;

// The parameter is the option that chooses the handshake.
class WithIfcico : public testing::TestWithParam<const char *> {
 protected:
  WithIfcico() {
    Site.AddNode("2:250/20", "Secret");
    Site.Queue("2:250/20", "out", OurPacket);
    Site.Attach("2:250/20", "ours.zip", OurFile);
    System.Write("ifcico/outb/00fa000a.out", TheirPacket);
    System.Write("ifcico/outb/00fa000a.flo", "^" + System.Write("ifcico/theirs.zip", TheirFile) + "\n");
  }

  TDetect::Result TakeCall(const TIfcico &peer) {
    const TDescriptor listener = ListenOn({.Address = 0x7F000001});
    TProcess caller(peer.Caller(LocalEndpoint(listener.Get()).Port));
    EXPECT_TRUE(PollUntil(listener.Get(), POLLIN, TimerSet(Seconds(PatienceSeconds))));
    TDescriptorCom com(AcceptFrom(listener.Get()));
    const TDetect::Result result = Site.Answer(com);
    com.Close();
    EXPECT_NE(caller.Wait(), -1);
    return result;
  }

  static bool UsesEmsi() { return *GetParam() == '\0'; }
  std::vector<std::string> TheirInbound() const { return Site.Contents("../ifcico/protected"); }

  void ExpectAllDelivered(const TIfcico &peer) const {
    SCOPED_TRACE(Site.Log.Text() + peer.Log());
    EXPECT_THAT(Site.Contents("protected"), IsSupersetOf({TheirPacket, TheirFile}));
    EXPECT_THAT(TheirInbound(), IsSupersetOf({OurPacket, OurFile}));
    EXPECT_THAT(Site.Contents("out"), IsEmpty());
    EXPECT_THAT(System.List("ifcico"), testing::Not(Contains("theirs.zip")));
    EXPECT_THAT(Site.Log.Text(), HasSubstr("*Peer System (2:250/20"));
    EXPECT_EQ(System.Exists("lastemsi.dat"), UsesEmsi());
  }

  TTestSystem System;
  TMailSite Site{System, "site", "2:250/10"};
  const std::string OurPacket = PacketHeaderBytes("2:250/10", "2:250/20") + TPackedMessage().Bytes() + PacketEnd;
  const std::string TheirPacket = PacketHeaderBytes("2:250/20", "2:250/10") + TPackedMessage().Bytes() + PacketEnd;
  const std::string OurFile = RandomBytes(100000, 1);
  const std::string TheirFile = RandomBytes(70000, 2);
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
  EXPECT_THAT(Site.Log.Text(), HasSubstr("*Peer System (2:250/20"));
  EXPECT_THAT(TheirInbound(), IsEmpty());
  EXPECT_THAT(Site.Contents("out"), Contains(OurPacket));
  EXPECT_THAT(Site.Contents("protected"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Handshakes, WithIfcico, testing::Values("", "NoEMSI"),
                         [](const auto &test) { return *test.param != '\0' ? "YooHoo" : "Emsi"; });

}  // namespace
