// An independent mailer rings a running station.
#include <gmock/gmock.h>

#include "tests/support/ifcico.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/test_station.h"
#include "vesk_api/outbound_tree.h"

namespace {

// One call carries mail both ways: the station hands over a packet that it holds for the caller
// and takes in a file that ifcico has queued. The password makes the session a protected one, so
// both sides look for the mail in their protected inbound. What was sent has to be gone from the
// sender's side.
TEST(StationAndIfcico, ExchangeMailThroughTheModem) {
  TTestSystem system;
  TTestStation station("station", "2:250/10");
  station.Config.ProtectedInbound = "protected/";
  TNodes nodes(station.Path(station.Config.Nodelist));
  nodes.Address = "2:250/20";
  nodes.SessionPwd = "secret";
  ASSERT_TRUE(nodes.Add());
  const std::string packet = PacketHeaderBytes("2:250/10", "2:250/20") + TPackedMessage().Bytes() + PacketEnd;
  const TOutboundTree outbound(station.Path(station.Config.Outbound));
  // Mail on hold waits to be fetched, so it goes out only because the peer calls.
  const std::string held = system.Write(outbound.PacketFile(ParseAddress("2:250/20"), FlavourHold), packet);

  // The station has the password in small letters, and the session still has to count as
  // protected.
  const TIfcico peer(system, "SECRET");
  const std::string file = RandomBytes(100000);
  const std::string attached = system.Write("ifcico/theirs.bin", file);
  // Net 250 and node 10 give 00fa000a, and the ^ asks for the file to be deleted once it is sent.
  system.Write("ifcico/outb/00fa000a.flo", "^" + attached + "\n");

  ASSERT_TRUE(station.Start());
  // The modem's initialisation hangs up on a call that comes too early.
  ASSERT_TRUE(WaitUntil([&] { return Shell(peer.Caller(station.Modem.Port)).Status == 0; })) << peer.Log();
  ASSERT_TRUE(station.Logs("*End of WaZOO/EMSI Session"));

  EXPECT_TRUE(station.Logs("*Password-protected session"));
  EXPECT_TRUE(system.Read("station/protected/theirs.bin") == file);
  EXPECT_FALSE(FileExists(attached));
  EXPECT_FALSE(FileExists(held));
  const auto arrived = [&](const std::string &name) { return system.Read("ifcico/protected/" + name); };
  // The packet may arrive under another name, so it is looked for by its contents.
  EXPECT_THAT(system.List("ifcico/protected"), testing::Contains(testing::ResultOf(arrived, packet)));
  EXPECT_EQ(station.Stop(), 0);
}

}  // namespace
