/*
 * Registers a new user by typing at a station's prompts, and lends the same connection to outside
 * transfer programs.
 */
#include "tests/support/new_caller.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "tests/support/channels.h"
#include "vesk_api/support/format.h"

TNewCaller::TNewCaller(const TTestStation &station, std::string_view name) : Station(station), Name(name) {
  LogOn(Name, "yLeeds\rpass\rpass\ry\r");
}

void TNewCaller::LogOn(std::string_view name, std::string_view keys) {
  Call = Station.Call();
  Call->SendBytes("\x1B\x1B");
  Answer("full name", Format("%s\r%s", name, keys));
  Answer("Press [Enter]", "\r");
}

std::string TNewCaller::Answer(std::string_view prompt, std::string_view keys) { return ::Answer(*Call, prompt, keys); }

void TNewCaller::Transfer(std::string_view program) {
  if (testing::Test::HasFailure()) return;
  // File status flags belong to the open socket, which both processes share. O_NONBLOCK must be
  // off while the program reads, and the saved flags are put back afterwards.
  const int flags = fcntl(Call->Descriptor(), F_GETFL);
  fcntl(Call->Descriptor(), F_SETFL, flags & ~O_NONBLOCK);
  EXPECT_EQ(TProcess(Format("%s 2>/dev/null", program), Call->Descriptor()).Wait(), 0) << program;
  fcntl(Call->Descriptor(), F_SETFL, flags);
}
