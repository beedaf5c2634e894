#include <benchmark/benchmark.h>

#include "tests/support/test_caller.h"

namespace {

void ShowTenMegabytes(benchmark::State &state) {
  TTestCaller caller;
  std::string text;
  while (text.size() < 10'000'000) text += YELLOW + std::string(70, 'x') + "\r\n";
  caller.System.Write("misc/long.bbs", text);
  caller.Embedded.More = false;
  for (auto _ : state) {
    caller.Embedded.DisplayFile("long");
    caller.Com.Sent.clear();
  }
  state.SetBytesProcessed(state.iterations() * std::ssize(text));
}
BENCHMARK(ShowTenMegabytes)->Unit(benchmark::kMillisecond);

// The CPU column against the time column is the share of a core that a caller at a prompt costs.
void WaitASecondAtAPrompt(benchmark::State &state) {
  const auto [near, far] = MakeSocketPair();
  TEmbedded terminal;
  terminal.Com = near.get();
  for (auto _ : state) terminal.WaitKey(Seconds(1));
}
BENCHMARK(WaitASecondAtAPrompt)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
