/*
 * Drives the software modem from both sides: a serial port on its device plays the station, and
 * TCP connections to its port play the callers. TLine joins a modem process to the station's port
 * and offers the dialogue steps on which the tests are built. A call normally goes through Answer,
 * which takes it from RING to CONNECT, after which bytes pass between the port and the returned
 * caller. The tests then end the call from either side and look at the carrier, the result lines
 * and the bytes that arrived.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "comm/serial.h"
#include "tests/support/channels.h"
#include "tests/support/soft_modem.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::HasSubstr;

// The quiet time kept around "+++", which tells an escape from pluses within data.
constexpr int64_t GuardPause = 100;

// A software modem with the station's end of the cable.
struct TLine : TTestModem {
  std::unique_ptr<TSerial> Serial;

  TLine() { Reopen(); }

  // Assigning the new port destroys the old one before Initialize runs, so the device is closed in
  // between. The closing round of the hang-up test relies on that.
  void Reopen() {
    Serial = std::make_unique<TSerial>();
    Serial->Device = Device;
    EXPECT_TRUE(Serial->Initialize());
  }
  // Reads one byte at a time and stops as soon as the text ends with `end`, so what follows stays
  // unread for the next call. After 20 seconds, or when the wait fails, it returns what it has;
  // the caller has to check the ending.
  std::string HearUpTo(std::string_view end) const {
    const TDeadline deadline = TimerSet(Seconds(20));
    std::string heard;
    while (!heard.ends_with(end) && Serial->WaitOfflineUntil(deadline)) heard += static_cast<char>(Serial->ReadByte());
    return heard;
  }
  // Only the end of what was heard is compared, so the echo of a command or an earlier result line
  // may come first.
  testing::AssertionResult Says(std::string_view result) const {
    const std::string line = Format("\r\n%s\r\n", result);
    const std::string heard = HearUpTo(line);
    return testing::AssertionResult(heard.ends_with(line)) << "the modem said: " << heard;
  }
  testing::AssertionResult Replies(std::string_view command, std::string_view result) const {
    Serial->SendBytes(Format("%s\r", command));
    return Says(result);
  }
  // Dropping the returned pointer hangs up the caller, so a test must hold it for as long as the
  // call should last. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value; a caller comes back even when one of them failed.
  std::unique_ptr<TTcpip> Answer() const {
    std::unique_ptr<TTcpip> caller = Call();
    EXPECT_TRUE(Says("RING"));
    EXPECT_FALSE(Serial->Carrier());
    EXPECT_TRUE(Replies("ATA", "CONNECT 115200"));
    EXPECT_TRUE(Serial->Carrier());
    return caller;
  }
};

class SoftModem : public testing::Test {
 protected:
  // System is built before Line and destroyed after it, so the modem lives wholly within the test
  // system.
  TTestSystem System;
  TLine Line;
};

TEST_F(SoftModem, AnswersCommandLines) {
  // Small letters and blanks are accepted. The backspace in "ATD\bM0" deletes the D, which leaves
  // ATM0 and its OK instead of a failed dial. Answering, going online or dialling without a
  // reachable partner gives NO CARRIER.
  const std::pair<const char *, const char *> dialogue[] = {
      {"ATZ", "OK"},          {"at &f &D2 &A3 %C0 \\A1 s7=60 +FCLASS=0;+FAA=0", "OK"},
      {"+++ATH", "OK"},       {"ATD\bM0", "OK"},
      {"ATA", "NO CARRIER"},  {"ATO", "NO CARRIER"},
      {"ATDT", "NO CARRIER"}, {"ATDT49-89-1234567890", "NO CARRIER"},
  };
  for (const auto &[command, result] : dialogue) EXPECT_TRUE(Line.Replies(command, result)) << command;

  // A line without AT is echoed but gets no result. ATE0 is itself still echoed; the AT after it
  // is not.
  Line.Serial->SendBytes("hello\rATE0\r");
  EXPECT_EQ(Line.HearUpTo("OK\r\n"), "hello\rATE0\r\r\nOK\r\n");
  Line.Serial->SendBytes("AT\r");
  EXPECT_EQ(Line.HearUpTo("OK\r\n"), "\r\nOK\r\n");
}

TEST_F(SoftModem, DeliversTheCallersLastBytesBeforeDroppingCarrier) {
  const std::string bytes = RandomBytes(300'000);
  std::unique_ptr<TTcpip> caller = Line.Answer();
  caller->SendBytes(bytes);
  caller.reset();
  // At 1000 bytes a turn this takes about 300 turns. Had the modem dropped carrier with bytes left
  // to deliver, the loop would end early and the text would be short.
  std::string received;
  while (received.size() < bytes.size() && Line.Serial->Carrier()) received += ReadCount(*Line.Serial, 1000);
  // Comparing inside EXPECT_TRUE keeps 300,000 random bytes out of a failure message.
  EXPECT_TRUE(received == bytes);
  EXPECT_TRUE(Line.Says("NO CARRIER"));
  EXPECT_FALSE(Line.Serial->Carrier());
}

TEST_F(SoftModem, DropsCarrierEvenWhenTheStationReadsNothing) {
  std::unique_ptr<TTcpip> caller = Line.Answer();
  caller->SendBytes("unread");
  caller.reset();
  // The station leaves "unread" in the modem on purpose: waiting for it to be read must not hold
  // up the end of the call.
  EXPECT_TRUE(WaitUntil([&] { return !Line.Serial->Carrier(); }));
}

TEST_F(SoftModem, HangsUpOnDtrOrOnClosingAfterSendingEverything) {
  const std::string bytes = RandomBytes(300'000);
  // The last round shows that DTR still hangs up after the port was closed and reopened. DTR is
  // raised first because the round before may have lowered it.
  for (const bool closing : {false, true, false}) {
    Line.Serial->SetDTR(true);
    const std::unique_ptr<TTcpip> caller = Line.Answer();
    Line.Serial->SendBytes(bytes);
    caller->SendBytes("never read");
    closing ? Line.Reopen() : Line.Serial->SetDTR(false);
    // One byte more than was sent is asked for, 300,001, so a surplus byte would show up as well
    // as a missing one.
    EXPECT_TRUE(ReadCount(*caller, bytes.size() + 1) == bytes);
    EXPECT_FALSE(caller->Carrier());
    EXPECT_TRUE(Line.Replies("ATZ", "OK"));
  }
}

TEST_F(SoftModem, EscapesToCommandsAndHangsUpOnAth) {
  const std::unique_ptr<TTcpip> caller = Line.Answer();
  Pause(GuardPause);
  Line.Serial->SendBytes("+++");
  ASSERT_TRUE(Line.Says("OK"));
  EXPECT_TRUE(Line.Serial->Carrier());
  EXPECT_TRUE(Line.Replies("ATH", "OK"));
  EXPECT_FALSE(Line.Serial->Carrier());
  // The pluses reach the caller as data, but the ATH that followed the escape does not.
  EXPECT_EQ(ReadCount(*caller, 100), "+++");
  EXPECT_FALSE(caller->Carrier());
}

TEST_F(SoftModem, PlusesInDataOrEchoedToTheCallerAreNoEscape) {
  const std::unique_ptr<TTcpip> caller = Line.Answer();
  // These pluses follow a C without a pause, so they are data. The next three stand between pauses
  // but merely return what the caller sent, so they do not escape either. ATH therefore arrives as
  // data too: 4 + 3 + 4 = 11 bytes.
  Line.Serial->SendBytes("C+++");
  Pause(GuardPause);
  caller->SendBytes("+++");
  Line.Serial->SendBytes(ReadCount(*Line.Serial, 3));
  Pause(GuardPause);
  Line.Serial->SendBytes("ATH\r");
  EXPECT_EQ(ReadCount(*caller, 11), "C++++++ATH\r");
}

TEST_F(SoftModem, TwoModemsConnectOnlyOnAnswerAndPassBulkBothWaysWhileAThirdFindsThemBusy) {
  TLine other, third;
  const std::string dial = Format("ATDT%u\r", Line.Port);
  // Sent without waiting for a result, which comes only after the far end has answered.
  other.Serial->SendBytes(dial);
  ASSERT_TRUE(Line.Says("RING"));
  ASSERT_TRUE(Line.Says("RING"));
  // The echo is taken out first, so that BytesReady below can be true only for something the modem
  // said since.
  EXPECT_EQ(ReadCount(*other.Serial, dial.size()), dial);
  EXPECT_FALSE(other.Serial->BytesReady() || other.Serial->Carrier()) << "connected while the far end rang";
  ASSERT_TRUE(Line.Replies("ATA", "CONNECT 115200"));
  ASSERT_TRUE(other.Says("CONNECT 115200"));
  // The third modem also dials its own port and finds itself busy.
  for (const uint16_t port : {Line.Port, other.Port, third.Port})
    EXPECT_TRUE(third.Replies(Format("ATD%u", port), "BUSY"));

  const std::string out = RandomBytes(10'000'000, 1), back = RandomBytes(10'000'000, 2);
  // The far end runs beside this one so that both send at the same time. Its comparison comes back
  // as the exit status, 0 for equal.
  TProcess peer([&] {
    other.Serial->SendBytes(back);
    return ReadCount(*other.Serial, out.size()) == out;
  });
  Line.Serial->SendBytes(out);
  EXPECT_TRUE(ReadCount(*Line.Serial, back.size()) == back);
  EXPECT_EQ(peer.Wait(), 0);

  other.Serial->SetDTR(false);
  EXPECT_TRUE(Line.Says("NO CARRIER"));
}

TEST_F(SoftModem, IsFreeAgainAfterAnUnansweredCallAndBusyOffHook) {
  std::unique_ptr<TTcpip> caller = Line.Call();
  ASSERT_TRUE(Line.Says("RING"));
  // H1 takes the modem off the hook, so the next connection is refused until ATH.
  ASSERT_TRUE(Line.Replies("ATM0H1", "OK"));
  EXPECT_FALSE(caller->ConnectServer("127.0.0.1", Line.Port));
  ASSERT_TRUE(Line.Replies("ATH", "OK"));
  // Two callers give up before an answer; neither may keep the line from the third.
  Line.Call().reset();
  Line.Call().reset();
  EXPECT_TRUE(Line.Call()->Carrier());
}

TEST_F(SoftModem, TakesOverOnlyTheLinkOfADeadModemAndRemovesItsOwn) {
  const auto command = [](std::string_view link) { return Format("'%s' %s 0", ProgramPath("softmodem"), link); };
  EXPECT_THAT(Shell(command(Line.Device)).Output, HasSubstr("busy"));
  System.Write("precious", "text");
  EXPECT_EQ(Shell(command("precious")).Status, 1);
  EXPECT_EQ(System.Read("precious"), "text");

  const std::unique_ptr<TTcpip> caller = Line.Answer();
  Line.Process.reset();
  // With the modem process gone, the open port must report neither input nor carrier.
  EXPECT_FALSE(Line.Serial->WaitInput(Seconds(20)) || Line.Serial->Carrier());
  TProcess successor(command(Line.Device) + " >greeting");
  // The greeting shows that the successor is running. Reopening before that could still meet the
  // dead modem's link.
  ASSERT_TRUE(WaitUntil([&] { return !System.Read("greeting").empty(); }));
  Line.Reopen();
  EXPECT_TRUE(Line.Replies("AT", "OK"));
  successor.Signal(SIGTERM);
  EXPECT_EQ(successor.Wait(), 0);
  // With no name left to match, ls is handed the pattern itself and fails with status 2.
  EXPECT_EQ(Shell("ls " + Line.Device + "*").Status, 2);
}

}  // namespace
