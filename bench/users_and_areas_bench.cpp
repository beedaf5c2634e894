// Each case does one thing for every record of a base, at two sizes: ten times the records should cost about ten times
// the time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "tests/support/process.h"

#include "tests/support/test_system.h"
#include "vesk_api/echolink.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/format.h"
#include "vesk_api/user.h"

namespace {

void Require(benchmark::State &state, bool done) {
  if (!done) state.SkipWithError("an operation failed");
}

void FillUsers(benchmark::State &state) {
  TUser user;
  for (int number = 0; number < state.range(); number++) {
    user.Clear();
    user.Name = user.RealName = Format("Caller %d", number);
    Require(state, user.Add());
  }
}

void FillAreas(benchmark::State &state) {
  TMsgData area;
  for (int number = 0; number < state.range(); number++) {
    area.Key = area.EchoTag = Format("echo.%d", number);
    Require(state, !area.HasKey(area.Key) && area.Add());
  }
}

void AddUsers(benchmark::State &state) {
  for (auto _ : state) {
    const TTestSystem system;
    FillUsers(state);
  }
}

void FindUsers(benchmark::State &state) {
  const TTestSystem system;
  FillUsers(state);
  for (auto _ : state) {
    TUser user;
    for (int number = 0; number < state.range(); number++) Require(state, user.Find(Format("CALLER %d", number)));
  }
}

// What a logon pays: one look-up by a new object.
void FindOneUser(benchmark::State &state) {
  const TTestSystem system;
  FillUsers(state);
  for (auto _ : state) Require(state, TUser().GetData("Caller 500"));
}

// The most memory that this process has held so far, in megabytes.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// What a logon pays, each round in a fresh process: the look-up after the name, and after the password the call
// counted and stored. The figures are milliseconds for each, and how much the process grew.
void Logon(benchmark::State &state) {
  const TTestSystem system;
  std::string records, entries;
  for (int number = 0; number < state.range(); number++) {
    USER user;
    user.Name = user.RealName = Format("Caller %d", number);
    user.MailBox = Format("c%d", number);
    USERIDX entry;
    entry.Describe(user);
    entry.Position = uint32_t(records.size());
    records += BytesOf(user);
    entries += BytesOf(entry);
  }
  Require(state, ReplaceFile("users.dat", records) && ReplaceFile("users.idx", entries));
  const std::string caller = Format("Caller %d", state.range() / 2);

  for (auto round : state) {
    TProcess logon([&] {
      using Clock = std::chrono::steady_clock;
      const auto milliseconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count() * 1e3; };
      const double before = PeakMegabytes();
      const auto start = Clock::now();
      TUser user;
      const bool found = user.Find(caller);
      const auto named = Clock::now();
      user.Calls++;
      const bool stored = user.Update();
      const auto done = Clock::now();
      return found && stored &&
             ReplaceFile("logon", Format("%.3f %.3f %.1f", milliseconds(named - start), milliseconds(done - named),
                                         PeakMegabytes() - before));
    });
    Require(state, logon.Wait() == 0);
    const std::string figures = system.Read("logon");
    double name = 0, password = 0, megabytes = 0;
    Require(state, std::sscanf(figures.c_str(), "%lf %lf %lf", &name, &password, &megabytes) == 3);
    state.SetIterationTime((name + password) / 1000);
    state.counters["name_ms"] = name;
    state.counters["password_ms"] = password;
    state.counters["megabytes"] = megabytes;
  }
}

void AddAreas(benchmark::State &state) {
  for (auto _ : state) {
    const TTestSystem system;
    FillAreas(state);
  }
}

// What the tosser does for each area.
void FindAreasWithLinks(benchmark::State &state) {
  const TTestSystem system;
  FillAreas(state);
  TEchoLink filler;
  for (int number = 0; number < state.range(); number++) {
    filler.Load(Format("echo.%d", number));
    Require(state, filler.AddString("2:250/1 2 3 4 5 6 7 8 9 10") && filler.Save());
  }
  for (auto _ : state) {
    TMsgData area;
    TEchoLink links;
    for (int number = 0; number < state.range(); number++) {
      Require(state, area.ReadEcho(Format("ECHO.%d", number)) && links.Load(area.EchoTag));
      area.ActiveMsgs++;
      Require(state, area.Update());
    }
  }
}

BENCHMARK(AddUsers)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindUsers)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindOneUser)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Logon)->Arg(10'000)->Arg(100'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AddAreas)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAreasWithLinks)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace
