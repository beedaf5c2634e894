// A logged-in caller for tests of the Internet clients. Time is real, until a server that falls silent hurries it.
#pragma once

#include "bbs/internet/internet.h"
#include "tests/support/network.h"
#include "tests/support/test_caller.h"

class TInternetCaller : public TTestCaller {
 public:
  static constexpr std::string_view Loopback = "127.0.0.1";

  THurriedClock RealClock;

  TInternetCaller() { Embedded.StartTime = Now(); }

  TInternet Internet() { return TInternet(Context()); }
};
