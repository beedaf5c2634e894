// The station's globals in the test's own process, on a fake clock, with the test as the modem.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/pseudo_terminal.h"
#include "station/globals.h"
#include "station/line/line.h"
#include "tests/support/fakes.h"
#include "tests/support/test_station.h"
#include "tests/support/test_system.h"
#include "vesk_api/outbound.h"

class InProcessStation : public testing::Test {
 protected:
  TTestSystem System;
  TFakeClock Clock;
  TConfig Config;
  TRecordingLog Logged;
  TEvents Schedule;
  TOutbound Queue{"outbound"};
  std::optional<TPseudoTerminal> Device;

  InProcessStation();
  ~InProcessStation() override;

  // The device "tty" appears and goes.
  void PlugIn();
  void Unplug();
  // What the station has sent to the modem since the last call.
  std::string Heard();
  void Say(std::string_view bytes);
  // The modem says a result line, and the line takes its step.
  void Respond(std::string_view line);
  void RunUntilIdle();

  void AddEvent(const EVENT &event);
  void AddNode(std::string_view address, std::string_view phone, std::string_view dialCommand = {});
  // The messages since the last call.
  std::string TakeLog();
};
