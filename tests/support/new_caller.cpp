#include "tests/support/new_caller.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include "tests/support/channels.h"
#include "vesk_api/support/format.h"

TNewCaller::TNewCaller(const TTestStation &station, std::string_view name) : Station(station), Name(name) {
  LogOn("yLeeds\rpass\rpass\ry\r");
}

void TNewCaller::LogOn(std::string_view keys) {
  Line = Station.Call();
  Line->SendBytes("\x1B\x1B");
  Answer("full name", Format("%s\r%s", Name, keys));
  Answer("Press [Enter]", "\r");
}

void TNewCaller::Answer(const std::string &prompt, std::string_view keys) {
  if (testing::Test::HasFailure()) return;
  EXPECT_THAT(ReadUntil(*Line, prompt), testing::EndsWith(prompt));
  Line->SendBytes(keys);
}

void TNewCaller::Transfer(std::string_view program) {
  if (testing::Test::HasFailure()) return;
  const int flags = fcntl(Line->Descriptor(), F_GETFL);
  fcntl(Line->Descriptor(), F_SETFL, flags & ~O_NONBLOCK);
  EXPECT_EQ(TProcess(Format("%s 2>/dev/null", program), Line->Descriptor()).Wait(), 0) << program;
  fcntl(Line->Descriptor(), F_SETFL, flags);
}
