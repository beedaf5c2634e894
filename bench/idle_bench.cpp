// What the programs cost while nothing happens.
#include <benchmark/benchmark.h>

#include "tests/support/test_station.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int WatchedSeconds = 10;

// The files of /proc have no size, so ReadFile cannot be used.
double Reading(int64_t process, std::string_view file, std::string_view awkProgram) {
  // awk picks the field and prints it as text, of which the leading number is taken.
  return static_cast<double>(LeadingNumber(Shell(Format("awk '%s' /proc/%d/%s", awkProgram, process, file)).Output));
}

void Watch(benchmark::State &state, int64_t process) {
  // The first field of schedstat is the time spent on the processor, in nanoseconds.
  const auto nanoseconds = [&] { return Reading(process, "schedstat", "{ print $1 }"); };
  Pause(Seconds(2));  // start-up is over by then
  const double before = nanoseconds();
  for (auto round : state) Pause(Seconds(WatchedSeconds));
  // Nanoseconds divided by 1e7 are hundredths of a second, and these divided by the seconds
  // watched are percent: 50,000,000 ns over 10 s give 0.5. The divisor covers one round, so each
  // case must run with one iteration.
  state.counters["percent"] = (nanoseconds() - before) / 1e7 / WatchedSeconds;
  // VmRSS is given in kilobytes.
  state.counters["megabytes"] = Reading(process, "status", "/VmRSS/ { print $2 }") / 1024;
  // A live program has used some processor time by now, so zero means that there was nothing to
  // read.
  if (before == 0) state.SkipWithError("the program is not running");
}

void WatchInTerminal(benchmark::State &state, const std::string &command) {
  // With exec the program replaces the shell, so the process of the pane is the program itself and
  // not a shell waiting for it.
  const TTmux terminal("exec " + command);
  Watch(state, LeadingNumber(terminal.Command("display -p '#{pane_pid}'")));
}

void Idle(benchmark::State &state, void (*watch)(benchmark::State &, TTestStation &)) {
  const TTestSystem system;
  TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
  watch(state, station);
}

void Daemon(benchmark::State &state, TTestStation &station) {
  if (!station.Start()) return state.SkipWithError("the station did not start");
  // The daemon is our own child, so its number is known without asking a terminal.
  Watch(state, station.Process->Id());
}

void Console(benchmark::State &state, TTestStation &station) { WatchInTerminal(state, station.Command()); }

void Reader(benchmark::State &state, TTestStation &station) {
  WatchInTerminal(state, Format("%s %s", ShellQuote(ProgramPath("reader")), station.Config.ConfigName));
}

// One iteration is part of the sum in Watch: two would double the time measured but not the
// divisor.
BENCHMARK_CAPTURE(Idle, Daemon, Daemon)->Iterations(1);
BENCHMARK_CAPTURE(Idle, Console, Console)->Iterations(1);
BENCHMARK_CAPTURE(Idle, Reader, Reader)->Iterations(1);

}  // namespace
