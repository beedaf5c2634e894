// Someone who dials a station with the starter's board, registers, and arrives at its main menu.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/test_station.h"

// Once the test has failed, nothing waits any more.
class TNewCaller {
 public:
  TNewCaller(const TTestStation &station, std::string_view name);

  void Answer(const std::string &prompt, std::string_view keys = {});
  // The program has the line until it ends.
  void Transfer(std::string_view program);
  void HangUp() { Line.reset(); }
  // Logs on again, up to the main menu.
  void CallAgain() { LogOn("ypass\r"); }

 private:
  void LogOn(std::string_view keys);

  const TTestStation &Station;
  std::string Name;
  std::unique_ptr<TTcpip> Line;
};
