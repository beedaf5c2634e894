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

  // As the free Answer, on this caller's line.
  std::string Answer(std::string_view prompt, std::string_view keys = {});
  // The program has the line until it ends, and its last read may take text that follows the transfer.
  void Transfer(std::string_view program);
  void HangUp() { Call.reset(); }
  // Logs on again, up to the main menu, with the name as first given or spelt otherwise.
  void CallAgain(std::string_view spelling = {}) { LogOn(spelling.empty() ? Name : spelling, "ypass\r"); }

  TCom &Line() const { return *Call; }

 private:
  void LogOn(std::string_view name, std::string_view keys);

  const TTestStation &Station;
  std::string Name;
  std::unique_ptr<TTcpip> Call;
};
