// Bulk transfer through the channels, beside what bare reads and writes get from a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "comm/pseudo_terminal.h"
#include "tests/support/channels.h"
#include "tests/support/process.h"

namespace {

constexpr size_t BlockSize = 8192;
constexpr size_t BytesPerRound = 1 << 20;

void BareTerminal(benchmark::State &state) {
  const TPseudoTerminal terminal;
  std::string block(BlockSize, 'x');
  const TProcess sender([&] {
    while (write(terminal.Slave.Get(), block.data(), block.size()) > 0) continue;
    return true;
  });
  int64_t total = 0;
  for (auto round : state) {
    for (const int64_t goal = total + BytesPerRound; total < goal;)
      total += read(terminal.Master.Get(), block.data(), block.size());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BareTerminal)->UseRealTime();

// The argument is the size of the pieces that are queued.
void ChannelOverTerminal(benchmark::State &state) {
  const TComPair ends = MakeTerminalPair();
  const std::string piece(state.range(0), 'x');
  const TProcess sender([&] {
    while (!ends.second->Lost) ends.second->BufferBytes(piece);
    return true;
  });
  for (auto round : state) benchmark::DoNotOptimize(ReadCount(*ends.first, BytesPerRound));
  state.SetBytesProcessed(state.iterations() * BytesPerRound);
}
BENCHMARK(ChannelOverTerminal)->Arg(64)->Arg(BlockSize)->UseRealTime();

}  // namespace
