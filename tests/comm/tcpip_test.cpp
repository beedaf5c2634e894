/*
 * Joins two TTcpip objects over the loopback interface, or one to a socket pair, and checks what
 * each side receives. The fixture's server listens before a test begins, and Connect has the
 * client call before it polls the server for the caller. The later tests cover calls that end
 * badly, are aborted or go unanswered.
 */
#include "comm/tcpip.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/socket.h"
#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

class Tcp : public testing::Test {
 protected:
  TTcpip Server;
  TTcpip Client;

  // Port 0 lets the system choose a free port, which ListenPort then tells.
  void SetUp() override { ASSERT_TRUE(Server.Initialize(0)); }
  [[nodiscard]] bool Connect(std::string_view host = "localhost") {
    // WaitClient returns false at once when nobody has called, hence the polling.
    return Client.ConnectServer(host, Server.ListenPort()) && WaitUntil([&] { return Server.WaitClient(); });
  }
};

TEST_F(Tcp, CarriesBytesBothWaysAndKnowsBothAddresses) {
  ASSERT_TRUE(Connect("127.0.0.2"));
  EXPECT_EQ(Client.PeerAddress, 0x7F000002u);
  EXPECT_EQ(Server.LocalAddress, 0x7F000002u);
  EXPECT_EQ(Client.LocalAddress, 0x7F000001u);
  EXPECT_EQ(Server.PeerAddress, 0x7F000001u);

  Client.BufferBytes("ping");
  // Bytes already given to BufferBytes must outlast this call: the server still reads all four of
  // "ping".
  Client.ClearOutbound();
  Client.UnbufferBytes();
  EXPECT_EQ(Server.ReadByte(), 'p');
  EXPECT_EQ(ReadCount(Server, 3), "ing");
  Server.SendBytes("pong");
  char reply[10]{};
  EXPECT_EQ(Client.ReadBytes(reply, sizeof reply), 4u);
  EXPECT_STREQ(reply, "pong");
}

TEST(TcpSocket, AnAdoptedSocketCarriesBytesAndStaysOutOfChildPrograms) {
  int ends[2]{};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  TDescriptor peer(ends[1]);
  TTcpip adopted;
  ASSERT_TRUE(adopted.Initialize(0, ends[0]));
  EXPECT_NE(fcntl(ends[0], F_GETFD) & FD_CLOEXEC, 0);
  adopted.SendBytes("hello");
  char reply[8]{};
  EXPECT_EQ(read(peer.Get(), reply, sizeof reply), 5);
  EXPECT_STREQ(reply, "hello");
}

TEST_F(Tcp, APeerThatClosesEarlyLeavesItsLastWordsAndNoSignal) {
  ASSERT_TRUE(Connect());
  Server.SendBytes("421 Bye");
  Server.ClosePort();
  for (const char byte : RandomBytes(100'000)) Client.BufferByte(byte);
  // Far more than the socket buffers hold, so writes do reach the closed connection. Without
  // protection the first such write would raise SIGPIPE and end the test program.
  Client.SendBytes(RandomBytes(10'000'000));
  Client.UnbufferBytes();
  EXPECT_FALSE(Client.Carrier());
  EXPECT_EQ(Client.TxBytes, 0u);
  EXPECT_EQ(ReadCount(Client, 100), "421 Bye");
  EXPECT_EQ(Client.ReadByte(), 0);
}

TEST_F(Tcp, APeerThatHasFinishedSendingStillGetsEverything) {
  ASSERT_TRUE(Connect());
  const std::string file = RandomBytes(20'000'000);
  // The client now sees the end of its input, which must not count as a lost carrier while it
  // still sends.
  shutdown(Server.Handle, SHUT_WR);
  TProcess reader([&] { return ReadCount(Server, file.size()) == file; });
  Client.SendBytes(file);
  EXPECT_EQ(reader.Wait(), 0);
}

TEST_F(Tcp, AbortEndsReadsAndSendsAtOnce) {
  ASSERT_TRUE(Connect());
  // The server has sent nothing, so without Abort this read would have to wait. "lost" is dropped
  // rather than kept for later, as "sent" is the first thing to arrive.
  Client.Abort = true;
  EXPECT_EQ(Client.ReadByte(), 0);
  Client.SendBytes("lost");
  Client.Abort = false;
  Client.SendBytes("sent");
  EXPECT_EQ(ReadCount(Server, 4), "sent");
}

TEST_F(Tcp, AListenerReturnsUncalledAndItsPortCanBeUsedAgain) {
  EXPECT_FALSE(Server.WaitClient());
  const uint16_t port = Server.ListenPort();
  EXPECT_FALSE(Client.Initialize(port));
  ASSERT_TRUE(Connect());
  Server.ClosePort();
  EXPECT_EQ(ReadCount(Client, 1), "");
  EXPECT_FALSE(Client.Carrier());
  // The server closed first, so its end of the old connection may linger in TIME_WAIT, and the
  // port must be usable even so.
  EXPECT_TRUE(Server.Initialize(port));
}

TEST_F(Tcp, AFailedConnectLeavesNoCarrier) {
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(Client.ConnectServer("", Server.ListenPort()));
  EXPECT_FALSE(Client.Carrier());
  // The client's own port in the connection that has just been dropped, where nothing listens.
  const uint16_t notListening = PeerEndpoint(Server.Handle).Port;
  EXPECT_FALSE(Client.ConnectServer("127.0.0.1", notListening));
  EXPECT_FALSE(Client.Carrier());
}

TEST_F(Tcp, AnUnansweredConnectEndsInTimeOrWhenAbandoned) {
  // A listener whose backlog is full ignores further calls.
  TTcpip waiting[2];
  for (TTcpip &caller : waiting) ASSERT_TRUE(caller.ConnectServer("127.0.0.1", Server.ListenPort()));

  TFakeClock clock;
  const TDeadline end = TimerSet(Seconds(100));
  EXPECT_FALSE(Client.ConnectServer("127.0.0.1", Server.ListenPort()));
  // The call gave up after 100 - 40 = 60 seconds of the fake clock.
  EXPECT_EQ(TimeLeft(end), Seconds(40));
  // Looked at during the wait: the second call ends after 40 - 35 = 5 seconds instead of 60.
  Client.Abandoned = [&] { return TimeLeft(end) <= Seconds(35); };
  EXPECT_FALSE(Client.ConnectServer("127.0.0.1", Server.ListenPort()));
  EXPECT_EQ(TimeLeft(end), Seconds(35));
}

}  // namespace
