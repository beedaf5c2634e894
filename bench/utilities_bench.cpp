// The maintenance programs, each on a large system and on a tenth of it. Only the program's run is timed.
#include <benchmark/benchmark.h>

#include "mailstore/factory.h"
#include "tests/support/echo_system.h"
#include "tests/support/messages.h"
#include "tests/support/utility.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/user.h"

namespace {

// Lays out a new system for each round, because the program changes what it works on. The time is
// handed over by hand, so a benchmark that calls this must be registered with UseManualTime, as
// Sizes does.
void Time(benchmark::State &state, const char *program, const char *words,
          const std::function<bool(TEchoSystem &, int64_t count)> &layOut) {
  for (auto round : state) {
    TEchoSystem system;
    const bool ready = layOut(system, state.range(0));
    const int64_t start = MonotonicMilliseconds();
    // When the layout has failed, the program is not run at all.
    if (!ready || RunProgram(program, words).Status != 0) state.SkipWithError("failed");
    state.SetIterationTime(static_cast<double>(MonotonicMilliseconds() - start) / 1000);
  }
}

// Half of the messages are purged, and the others have a hundred subjects.
void Mbutil(benchmark::State &state, StorageCode storage) {
  Time(state, "MBUTIL", "-K -P -L", [&](TEchoSystem &system, int64_t count) {
    const auto base = OpenMailStore(system.AddEcho("ECHO", {}, storage), system.Config);
    base->BeginBatch();
    // Subjects repeat from "0" to "99": 10,000 messages give each subject 100 times.
    for (int64_t i = 0; i < count; i++) (void)AddMessage(*base, std::to_string(i % 100), {std::string(1000, 'x')});
    TMsgData area;
    // Moves to the record that AddEcho made. Its limit is set to half, so of 100,000 messages
    // 50,000 are over it, and Update stores that for the program to read.
    area.First();
    area.MaxMessages = count / 2;
    return base->EndBatch() && area.Update();
  });
}

void Fbutil(benchmark::State &state) {
  Time(state, "FBUTIL", "-U", [](TEchoSystem &system, int64_t count) {
    system.AddFileEcho("UTIL");
    for (int64_t i = 0; i < count; i++) system.Write(Format("files/util/%d.txt", i), "text");
    return true;
  });
}

// Every other user has never called.
void Ubutil(benchmark::State &state) {
  Time(state, "UBUTIL", "-D30 -P", [](TEchoSystem &, int64_t count) {
    TUser user;
    for (int64_t i = 0; i < count; i++) {
      // The record is used again for every user, so it must be emptied of the one before.
      user.Clear();
      user.Name = Format("User %d", i);
      // Even numbers give 0, which stands for no call, and odd ones the present time.
      user.LastCall = i % 2 * Now();
      if (!user.Add()) return false;
    }
    return true;
  });
}

// Gives a tenth and the whole: Sizes<30'000> runs 3,000 and 30,000. The size is a template
// argument because Apply takes a plain function.
template <int64_t Full>
void Sizes(benchmark::internal::Benchmark *sizes) {
  sizes->Arg(Full / 10)->Arg(Full)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Mbutil, Jam, StorageJam)->Apply(Sizes<100'000>);
BENCHMARK_CAPTURE(Mbutil, Squish, StorageSquish)->Apply(Sizes<100'000>);
BENCHMARK_CAPTURE(Mbutil, Adept, StorageAdept)->Apply(Sizes<100'000>);
// Smaller than the other formats' sizes, so its rows do not compare with theirs directly.
BENCHMARK_CAPTURE(Mbutil, Fido, StorageFido)->Apply(Sizes<30'000>);
BENCHMARK(Fbutil)->Apply(Sizes<30'000>);
BENCHMARK(Ubutil)->Apply(Sizes<10'000>);

}  // namespace
