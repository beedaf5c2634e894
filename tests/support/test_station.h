// A station on a software modem, and those who call it:
//
//   TTestSystem system;
//   TTestStation station;
//   station.Config.Janus = true;
//   ASSERT_TRUE(station.Start());
//   const auto caller = station.Call();
//   EXPECT_THAT(ReadUntil(*caller, "name"), ...);
//   EXPECT_TRUE(station.Logs("+Connect 115200"));
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/support/fakes.h"
#include "tests/support/soft_modem.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/nodes.h"

// Every day from midnight to midnight; it sends every flavour without delay, and neither tosses nor scans.
EVENT AllDayEvent();

class TTestStation {
 public:
  enum class Layout { Bare, Starter };  // the built-in settings and no event, or what ./run begins with

  const TMiddayZone Zone;  // made first, so that the test and the station that it starts share one zone
  TTestModem Modem;
  std::string Directory;  // absolute, with its separator
  TConfig Config;         // saved before every start
  std::unique_ptr<TProcess> Process;

  // Lays out a new system directory of that name, below the working directory.
  explicit TTestStation(std::string_view name = "station", std::string_view address = "2:250/1",
                        Layout layout = Layout::Bare);

  std::string Path(std::string_view name) const { return Directory + std::string(name); }

  void AddEvent(const EVENT &event) const;
  // Lists the other station among the nodes, with its modem's number; `node` has the other fields.
  void AddNode(const TTestStation &other, NODES node = {}) const;

  // Saves `Config`, and gives the command that runs the station: for TTmux, say.
  std::string Command(std::string_view words = {}) const;
  // Runs the station in the background, without a console, and waits until it is up.
  [[nodiscard]] testing::AssertionResult Start(std::string_view words = {});
  // SIGTERM; the exit status.
  int Stop();
  // Runs the station to its end, as for "TOSS" or "POLL 2:250/2".
  TShellResult Run(std::string_view words) const;

  // Dials the station and waits until it has answered. The channel has no carrier if it does not.
  std::unique_ptr<TTcpip> Call() const;

  std::string LogText() const;
  // The messages, each with its class character and without the time.
  std::string Messages() const;
  size_t Count(std::string_view text) const;
  // Waits until `text` has appeared in Messages so many times. A failure shows the log.
  [[nodiscard]] testing::AssertionResult Logs(std::string_view text, size_t times = 1) const;
};
