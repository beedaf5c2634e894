/*
 * Tests what a channel promises whatever lies under it: the order in which queued and direct bytes
 * leave, one stream of input for reads, peeks and skips, and waits that end with input, time or
 * loss of carrier. Scripted channels under a fake clock give exact times. Socket and terminal
 * pairs, some with a child process at one end, bring in the real system calls.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/signals.h"

namespace {

TEST(Channel, SendsTheQueueInWholeLotsAndLetsDirectBytesOvertake) {
  TScriptedCom com;
  const std::string block = RandomBytes(1300);
  com.BufferByte('a');
  com.SendByte('!');
  com.BufferBytes(block);
  EXPECT_EQ(com.Sent, "!a" + block.substr(0, 1023));
  // Lots are 512 bytes: 1 + 1300 queued, less two lots, leaves 277, and 235 more fill the next
  // one.
  EXPECT_EQ(com.TxBytes, 277u);
  while (com.TxBytes != 0) com.BufferByte('z');
  EXPECT_EQ(com.TakeSent(), "!a" + block + std::string(235, 'z'));

  com.BufferBytes("dropped");
  com.ClearOutbound();
  com.Abort = true;
  com.BufferBytes(block);
  EXPECT_EQ(com.TakeSent(), "");
}

TEST(Channel, ReadsPeeksAndSkipsOneStreamOfInput) {
  TScriptedCom com("abcdef\xFF");
  ASSERT_TRUE(com.BytesReady());
  EXPECT_EQ(com.ReadByte(), 'a');
  com.SkipBytes(4);
  ASSERT_TRUE(com.Say("gh").Finished());
  EXPECT_EQ(com.PeekBytes(), "f\xFFgh");
  // Zeroed, so that the two bytes read last form a C string.
  char bytes[10]{};
  EXPECT_EQ(com.ReadBytes(bytes, 1), 1u);
  EXPECT_EQ(com.ReadByte(), 0xFF);
  EXPECT_EQ(com.ReadBytes(bytes, sizeof bytes), 2u);
  EXPECT_STREQ(bytes, "gh");
  EXPECT_EQ(com.ReadBytes(bytes, sizeof bytes), 0u);
  // Empty input reads as 0, the same as a real zero byte; BytesReady or the count from ReadBytes
  // tells them apart.
  EXPECT_EQ(com.ReadByte(), 0);
}

TEST(Channel, AWaitEndsWithInputTimeOrCarrier) {
  TFakeClock clock;
  TScriptedCom com;
  // Input comes at 5 seconds and the carrier drops at 8, so of 100 seconds 98 are left after the
  // short wait, then 95, then 92. The offline wait ignores the lost carrier and runs to the end.
  com.Pause(Seconds(5)).Say("x").Pause(Seconds(3)).HangUp();
  const TDeadline end = TimerSet(Seconds(100));
  EXPECT_FALSE(com.WaitInput(Seconds(2)));
  EXPECT_EQ(TimeLeft(end), Seconds(98));
  EXPECT_TRUE(com.WaitInputUntil(end));
  EXPECT_EQ(TimeLeft(end), Seconds(95));
  com.ClearInbound();
  EXPECT_FALSE(com.WaitInputUntil(end));
  EXPECT_EQ(TimeLeft(end), Seconds(92));
  EXPECT_FALSE(com.WaitOfflineUntil(end));
  EXPECT_TRUE(TimeUp(end));
}

TEST(Channel, WaitsOnTwoChannelsAtOnce) {
  TFakeClock clock;
  auto [caller, terminal] = MakeSocketPair();
  TScriptedCom server;
  server.Pause(Seconds(1)).Say("x");
  const TDeadline end = TimerSet(Seconds(10));
  EXPECT_TRUE(TCom::WaitAnyUntil({caller.get(), &server}, end));
  // With the x still waiting, the next wait would succeed at once; now the closed caller must end
  // it, with 9 seconds left.
  server.ClearInbound();
  terminal->Close();
  EXPECT_FALSE(TCom::WaitAnyUntil({caller.get(), &server}, end));
  EXPECT_EQ(TimeLeft(end), Seconds(9));
}

TEST(Channel, AShutdownSignalEndsEveryWaitButOutputStillGoes) {
  // The signal's effect lasts for the whole process, so it is raised in a child, whose exit code 0
  // stands for true.
  TProcess child([] {
    CatchShutdownSignals();
    auto [com, peer] = MakeSocketPair();
    raise(SIGTERM);
    const TDeadline never = TimerSet(Seconds(1000));
    const bool ended = !com->Carrier() && !com->WaitInputUntil(never) && !com->WaitOfflineUntil(never);
    com->SendBytes("ATH");
    return ended && ReadCount(*peer, 3) == "ATH";
  });
  EXPECT_EQ(child.Wait(), 0);
}

// Both ends of a pseudo-terminal say that nothing waits however much does, and a socket counts what its peer has not
// acknowledged: none may pass for a device queue.
TEST(Channel, TellsNoDeviceQueueForAPseudoTerminalOrASocket) {
  for (TComPair (*make)() : {MakeTerminalPair, MakeSocketPair}) {
    auto [near, far] = make();
    for (TCom *end : {near.get(), far.get()}) {
      end->SendBytes(std::string(2000, 'x'));
      EXPECT_EQ(end->OutputWaiting(), std::nullopt);
    }
  }
}

TEST(Channel, TwoEndsSendTenMegabytesAtOnceOverATerminal) {
  auto [near, far] = MakeTerminalPair();
  const std::string out = RandomBytes(10'000'000, 1), back = RandomBytes(10'000'000, 2);
  const auto exchange = [](TCom &com, const std::string &sent, const std::string &expected) {
    // Neither end reads before its own output is gone, so each must take in bytes while it sends;
    // otherwise both would stall on full buffers.
    com.BufferBytes(sent);
    com.UnbufferBytes();
    return ReadCount(com, expected.size()) == expected;
  };
  TProcess peer([&, &end = *far] { return exchange(end, back, out); });
  EXPECT_TRUE(exchange(*near, out, back));
  EXPECT_EQ(peer.Wait(), 0);
}

}  // namespace
