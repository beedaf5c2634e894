/*
 * Tests the serial port on a pseudo-terminal: Port opens the slave by name, and Modem plays the
 * device at the master end. Covered are the line settings and their return, missing devices,
 * carrier, and large transfers to slow or silent peers. Where both ends must run at once, the
 * port's side runs in a child process and opens the device there.
 */
#include "comm/serial.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "comm/pseudo_terminal.h"
#include "comm/side_channel.h"
#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

class Serial : public testing::Test {
 protected:
  TTestSystem System;
  TPseudoTerminal Terminal;
  // Takes the descriptor out of Terminal, so Terminal must be declared first.
  TDescriptorCom Modem{std::move(Terminal.Master)};
  // Held by pointer so that a test can destroy the port and look at what it leaves behind.
  std::unique_ptr<TSerial> Port = std::make_unique<TSerial>();

  [[nodiscard]] bool Open() {
    Port->Device = Terminal.Name;
    return Port->Initialize();
  }
  termios Settings() const {
    termios settings{};
    // Asks through the fixture's own descriptor, so it still works when Port is gone.
    tcgetattr(Terminal.Slave.Get(), &settings);
    return settings;
  }
  speed_t Rate() const {
    const termios settings = Settings();
    return cfgetospeed(&settings);
  }
};

TEST_F(Serial, MakesTheLineRawAndGivesItBackAsFound) {
  termios cooked = Settings();
  cooked.c_iflag = ICRNL;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = B1200 | CS8 | CREAD | CLOCAL;
  cooked.c_lflag = ICANON | ECHO;
  ASSERT_EQ(tcsetattr(Terminal.Slave.Get(), TCSANOW, &cooked), 0);

  ASSERT_TRUE(Open());
  EXPECT_EQ(Settings().c_iflag | Settings().c_oflag | Settings().c_lflag, 0u);
  EXPECT_EQ(Settings().c_cflag, B19200 | CS8 | CREAD | HUPCL | CRTSCTS);
  // Close-on-exec must be off, so that the open line passes to programs started later.
  EXPECT_EQ(fcntl(Port->Handle, F_GETFD) & FD_CLOEXEC, 0);
  // The values are octal: 4271 is CLOCAL 4000, CREAD 200, CS8 60 and B1200 11.
  EXPECT_EQ(System.Read("serial.dbg"),
            "Before\n  c_iflag=0400\n  c_oflag=0005\n  c_cflag=4271\n  c_lflag=0012\n"
            "After\n  c_iflag=0000\n  c_oflag=0000\n  c_cflag=20000000000\n  c_lflag=0000\n");

  EXPECT_TRUE(Port->SetParameters(57600, 8, 'N', 1));
  EXPECT_EQ(Rate(), B57600);
  // The standard termios rates do not include 28800; the call succeeds all the same and the rate
  // stays at 57600.
  EXPECT_TRUE(Port->SetParameters(28800, 8, 'N', 1));
  EXPECT_EQ(Rate(), B57600);

  Port.reset();
  EXPECT_EQ(Settings().c_lflag, cooked.c_lflag);
  EXPECT_EQ(Settings().c_cflag, cooked.c_cflag);
}

TEST_F(Serial, StaysClosedAndHarmlessWithoutATerminalDevice) {
  for (const std::string &device : {System.Path("missing"), System.Write("plain", "text")}) {
    Port->Device = device;
    EXPECT_FALSE(Port->Initialize());
    Port->SetDTR(true);
    // With nothing open the queue must not fill up: the output is dropped and the count ends at 0.
    for (int i = 0; i < 2000; i++) Port->BufferByte('x');
    Port->UnbufferBytes();
    EXPECT_EQ(Port->TxBytes, 0u);
    EXPECT_FALSE(Port->Carrier() || Port->BytesReady() || Port->SetParameters(2400, 8, 'N', 1));
  }
  EXPECT_EQ(System.Read("plain"), "text");
}

TEST_F(Serial, NeverBecomesADaemonsControllingTerminal) {
  TProcess daemon([&] {
    setpgid(0, getpgid(getppid()));  // the leader of a group cannot start a session
    // A new session has no controlling terminal, and opening a terminal without O_NOCTTY could
    // give it one; /dev/tty would then open.
    return setsid() != -1 && Open() && open("/dev/tty", O_RDONLY) == -1;
  });
  EXPECT_EQ(daemon.Wait(), 0);
}

TEST_F(Serial, ABareTerminalHasCarrierUntilTheOtherEndCloses) {
  ASSERT_TRUE(Open());
  // A pseudo-terminal has no such lines, and failing to set them must not count as a lost carrier.
  Port->SetDTR(false);
  Port->SetRTS(false);
  EXPECT_TRUE(Port->Carrier());
  Modem.Close();
  EXPECT_TRUE(WaitUntil([&] { return !Port->Carrier(); }));
  EXPECT_FALSE(Port->BytesReady());
  EXPECT_EQ(Port->Descriptor(), -1) << "polling a dead device would spin";
}

TEST_F(Serial, GivesUpOnAPeerThatTakesNothingForAMinute) {
  ASSERT_TRUE(Open());
  TFakeClock clock;
  const TDeadline minute = TimerSet(Seconds(60));
  // Nobody reads at the other end, so the bytes outgrow the buffer and the port waits; the minute
  // passes on the fake clock.
  Port->SendBytes(RandomBytes(1'000'000));
  EXPECT_TRUE(TimeUp(minute));
  EXPECT_FALSE(Port->Carrier());

  const TDeadline moment = TimerSet(1);
  // Once it has given up, the port must not wait a second time.
  Port->SendBytes(RandomBytes(1'000'000));
  EXPECT_FALSE(TimeUp(moment));
}

TEST_F(Serial, GetsALongCommandThroughToAModemWithoutCarrier) {
  const std::string link = System.Path("modem");
  ASSERT_EQ(symlink(Terminal.Name.c_str(), link.c_str()), 0);
  const TDescriptor lines = ListenForSideChannel(link);  // a modem that never raises carrier
  ASSERT_TRUE(lines.IsOpen());
  const std::string bytes = RandomBytes(1'000'000);
  TProcess driver([&] {
    Port->Device = link;
    // No carrier is the expected state: a modem takes commands before there is a call, so output
    // must go out all the same.
    if (!Port->Initialize() || Port->Carrier()) return false;
    Port->SendBytes(bytes);
    Port->BufferBytes(bytes);
    Port->UnbufferBytes();
    return true;
  });
  EXPECT_TRUE(ReadCount(Modem, 2 * bytes.size()) == bytes + bytes);
  EXPECT_EQ(driver.Wait(), 0);
}

TEST_F(Serial, LosesNothingToASlowReaderOrToSignals) {
  const std::string bytes = RandomBytes(10'000'000);
  TProcess sender([&] {
    struct sigaction interrupt {};
    // The flags stay 0, without SA_RESTART, so the timer breaks into blocking calls every 500
    // microseconds.
    interrupt.sa_handler = [](int) {};
    sigaction(SIGALRM, &interrupt, nullptr);
    const itimerval often{{0, 500}, {0, 500}};
    setitimer(ITIMER_REAL, &often, nullptr);
    if (!Open()) return false;
    Port->BufferBytes(bytes);
    Port->UnbufferBytes();
    return ReadCount(*Port, bytes.size()) == bytes;
  });
  std::string received;
  // A silence of 20 seconds ends the loop, so a lost byte shows as a mismatch and not as an
  // endless wait.
  while (received.size() < bytes.size() && Modem.WaitInput(Seconds(20))) {
    received += ReadCount(Modem, 500'000);
    Pause(1);
  }
  EXPECT_TRUE(received == bytes);
  Modem.SendBytes(received);
  EXPECT_EQ(sender.Wait(), 0);
}

}  // namespace
