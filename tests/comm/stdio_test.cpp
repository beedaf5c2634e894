/*
 * Runs TStdio in a child process on the slave side of a pseudo terminal, while the parent plays
 * the person at the master side.
 */
#include "comm/stdio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "comm/pseudo_terminal.h"
#include "tests/support/channels.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

TEST(Stdio, TakesSingleKeysWritesEverythingAndRestoresTheTerminal) {
  TPseudoTerminal terminal;
  const int slave = terminal.Slave.Get();
  termios settings{};
  tcgetattr(slave, &settings);
  // Left on, ICRNL would turn the typed \r into \n, ICANON would hold keys back until a line ends,
  // and ISIG would make \x03 a signal.
  settings.c_iflag = ICRNL;
  settings.c_lflag = ISIG | ICANON | ECHO;
  tcsetattr(slave, TCSANOW, &settings);

  const std::string screenful = RandomBytes(500'000);
  TProcess session([&] {
    dup2(slave, STDIN_FILENO);
    TStdio com;
    com.Initialize();
    com.BufferBytes(screenful);
    const bool typed = ReadCount(com, 3) == "\r\x03x";
    com.BufferByte('.');
    return typed;
  });
  TDescriptorCom person(std::move(terminal.Master));
  EXPECT_TRUE(ReadCount(person, screenful.size()) == screenful);
  person.SendBytes("\r\x03x");
  EXPECT_EQ(ReadCount(person, 1), ".");
  EXPECT_EQ(session.Wait(), 0);

  tcgetattr(slave, &settings);
  EXPECT_EQ(settings.c_lflag, ISIG | ICANON | ECHO);
  // The flag belongs to the open file, which the child shares, so one left set would show here.
  EXPECT_EQ(fcntl(slave, F_GETFL) & O_NONBLOCK, 0);
}

}  // namespace
