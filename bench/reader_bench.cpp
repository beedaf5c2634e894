// The reader from its start to the message list of a large area.
#include <benchmark/benchmark.h>

#include "plyx/keys.h"
#include "tests/support/echo_system.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/messages.h"
#include "tools/reader/reader.h"
#include "vesk_api/support/text.h"

namespace {

void ReaderOpensAndLists(benchmark::State &state, uint16_t storage) {
  TEchoSystem system;
  const auto base = OpenMailStore(system.AddEcho("LARGE", {}, storage), system.Config);
  const TTextLines text{std::string(1000, 'x')};
  base->BeginBatch();
  for (int64_t i = 0; i < state.range(0); i++) (void)AddMessage(*base, "Hello", text);
  // Individual results of AddMessage are dropped above; the end of the batch and the count of the
  // base stand in for them.
  if (!base->EndBatch() || base->Number() != state.range(0)) return state.SkipWithError("the area could not be filled");

  for (auto _ : state) {
    TFakeTerminal terminal;
    // The keys are laid out before the reader runs, since Run keeps control until the reader ends.
    // The check wants the number of the last message: with 10,000 messages the screen must hold
    // "10000 Ann", so a list that opened but stayed at its top does not pass.
    terminal.Press({plyx::KeyEnd, plyx::KeyEnter, 'l', plyx::KeyEnd}).Then([&] {
      if (!Contains(ScreenText(), std::to_string(state.range(0)) + " Ann")) state.SkipWithError("no list was shown");
    });
    // A new reader in each pass puts its start into the time as well as the way to the list.
    TReader(system.Config, "reader.out").Run();
  }
}

BENCHMARK_CAPTURE(ReaderOpensAndLists, Jam, StorageJam)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReaderOpensAndLists, Squish, StorageSquish)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReaderOpensAndLists, Adept, StorageAdept)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReaderOpensAndLists, Fido, StorageFido)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
