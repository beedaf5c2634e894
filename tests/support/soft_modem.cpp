/*
 * Starts the modem program on a device in a temporary directory, and calls it on the port that its
 * greeting names.
 */
#include "tests/support/soft_modem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

TTestModem::TTestModem() {
  EXPECT_NE(mkdtemp(Directory.data()), nullptr);
  Device = Directory + "/tty";
  const std::string output = Directory + "/output";
  Process = std::make_unique<TProcess>(Format("'%s' %s 0 >%s", ProgramPath("softmodem"), Device, output));

  std::string greeting;
  const auto started = [&] {
    // Waits for the line feed, so that a port is not read half written. A program that has ended
    // stops the wait too.
    return (greeting = ReadFile(output).value_or("")).ends_with('\n') || !Process->Running();
  };
  if (WaitUntil(started)) Port = static_cast<uint16_t>(LeadingNumber(greeting.substr(greeting.rfind(':') + 1)));
  EXPECT_NE(Port, 0) << "the software modem did not start";
}

TTestModem::~TTestModem() {
  // The process has its device and output in the directory, so it goes first.
  Process.reset();
  std::filesystem::remove_all(Directory);
}

std::unique_ptr<TTcpip> TTestModem::Call() const {
  auto call = std::make_unique<TTcpip>();
  EXPECT_TRUE(WaitUntil([&] { return call->ConnectServer("127.0.0.1", Port); })) << "the line stayed busy";
  return call;
}
