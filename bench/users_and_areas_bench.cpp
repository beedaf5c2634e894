// Each case does one thing for every record of a base, at two sizes: ten times the records should cost about ten times
// the time.
#include <benchmark/benchmark.h>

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
BENCHMARK(AddAreas)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAreasWithLinks)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace
