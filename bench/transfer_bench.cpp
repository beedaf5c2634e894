// File transfers over a pseudo-terminal and over a noisy line, with lrzsz as the yardstick.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <list>

#include "bbs/transfer/janus.h"
#include "bench/noisy_line.h"
#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/support/text.h"

namespace {

using Files = std::vector<std::string>;
using End = std::function<bool(TCom &, const Files &, const std::string &directory)>;

// In blocks of up to 8 KB, as mailers send, or of 1 KB, as callers get.
template <bool LargeBlocks>
bool SendByZModem(TCom &com, const Files &files, const std::string & /*directory*/) {
  TLog log;
  TWired<TTransfer> transfer(com, log);
  for (const std::string &file : files) {
    const SendResult result = LargeBlocks ? transfer.SendZModem8K(file) : transfer.SendZModem(file);
    if (result != SendResult::Sent) return false;
  }
  transfer.ZEndSender();
  return true;
}

bool ReceiveByZModem(TCom &com, const Files &files, const std::string &directory) {
  TLog log;
  TWired<TTransfer> transfer(com, log);
  return ReceiveBatch(transfer, directory).size() == files.size();
}

bool ExchangeByJanus(TCom &com, const Files &files, const std::string &directory) {
  TLog log;
  TFileQueue queue;
  for (const std::string &file : files) {
    queue.Path = file;
    queue.Add();
  }
  TWired<TJanus> janus(com, log);
  janus.Speed = 115200;
  janus.Inbound = directory;
  janus.SendQueue = &queue;
  janus.Transfer();
  return janus.FilesReceived == files.size();
}

// The arguments are the number of files and their size. `transfer` tells whether all have arrived.
void Measure(benchmark::State &state, const std::function<bool(TComPair &, const Files &)> &transfer) {
  const TTestSystem system;
  Files files;
  for (int i = 0; i < state.range(0); ++i) files.push_back(system.Write(Format("f%d", i), RandomBytes(state.range(1))));
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTree("in");
    system.MakeDirectory("in");
    TComPair line = MakeTerminalPair();
    state.ResumeTiming();
    if (!transfer(line, files)) state.SkipWithError("the transfer failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}

void Ours(benchmark::State &state, const End &near, const End &far) {
  Measure(state, [&](TComPair &line, const Files &files) {
    TProcess other([&] { return far(*line.second, files, "in/far"); });
    return near(*line.first, files, "in/near") && other.Wait() == 0;
  });
}

// Timed until the file is whole: on a pseudo-terminal's master side lrzsz may stall over its farewell.
void SzToRz(benchmark::State &state, std::string_view options) {
  Measure(state, [&](TComPair &line, const Files &files) {
    for (const int handle : {line.first->Handle, line.second->Handle}) fcntl(handle, F_SETFL, 0);
    const TProcess rz("env -C in rz -q", line.second->Handle);
    const TProcess sz(Format("sz -q %s %s", options, files[0]), line.first->Handle);
    return WaitUntil([&] { return FileInfo("in/f0").value_or(TFileInfo{}).Size == uint64_t(state.range(1)); });
  });
}

// All four at once, each on a line of its own that damages the same bytes; each figure is the share of the line's
// bytes per second that the file made, Janus's for each way. The exchanges take minutes, so there is one round.
void NoisyLine(benchmark::State &state) {
  constexpr size_t FileSize = 2 << 20;
  constexpr int Patience = 1200;  // seconds
  const TLineModel model;
  const char *const contenders[] = {"lrzsz", "ZModem", "ZModem8K", "Janus"};
  const TTestSystem system;
  const Files files{system.Write("f0", RandomBytes(FileSize))};

  const auto run = [&](int contender) {
    const std::string directory = Format("in%d", contender);
    TNoisyLine line(model);
    const int64_t start = MonotonicMilliseconds();
    bool done = false;
    system.MakeDirectory(directory);
    if (contender == 0) {
      for (const int handle : {line.First->Handle, line.Second->Handle}) fcntl(handle, F_SETFL, 0);
      const TProcess rz("env -C " + directory + " rz -q", line.Second->Handle);
      const TProcess sz("sz -q " + files[0], line.First->Handle);
      const auto whole = [&] { return FileInfo(directory + "/f0").value_or(TFileInfo{}).Size == FileSize; };
      done = WaitUntil(whole, Patience);
    } else if (contender == 3) {
      TProcess other([&] { return ExchangeByJanus(*line.Second, files, directory + "/far"); });
      done = ExchangeByJanus(*line.First, files, directory + "/near") && other.Wait(Patience) == 0;
    } else {
      TProcess other([&] { return ReceiveByZModem(*line.Second, files, directory); });
      const bool sent =
          contender == 1 ? SendByZModem<false>(*line.First, files, {}) : SendByZModem<true>(*line.First, files, {});
      done = sent && other.Wait(Patience) == 0;
    }
    const int64_t took = MonotonicMilliseconds() - start;
    return done && ReplaceFile(Format("took%d", contender), std::to_string(took));
  };

  for (auto round : state) {
    std::list<TProcess> children;
    for (int contender = 0; contender < 4; contender++)
      children.emplace_back([&, contender] { return run(contender); });
    for (TProcess &child : children) {
      if (child.Wait(Patience) != 0) state.SkipWithError("a transfer failed");
    }
  }
  for (int contender = 0; contender < 4; contender++) {
    const double seconds = double(LeadingNumber(system.Read(Format("took%d", contender)))) / 1000;
    const double lineBytesPerSecond = model.BitsPerSecond / 10.0;
    state.counters[contenders[contender]] = seconds > 0 ? 100 * FileSize / seconds / lineBytesPerSecond : 0;
  }
}

void Large(benchmark::internal::Benchmark *run) {
  run->Args({1, 32 << 20})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}
void LargeAndMany(benchmark::internal::Benchmark *run) { run->Apply(Large)->Args({200, 1000}); }

BENCHMARK_CAPTURE(SzToRz, , "--start-8k")->Name("Transfer/SzToRz")->Apply(Large);
BENCHMARK_CAPTURE(SzToRz, , "")->Name("Transfer/SzToRzIn1K")->Apply(Large);
BENCHMARK_CAPTURE(Ours, , SendByZModem<true>, ReceiveByZModem)->Name("Transfer/ZModem")->Apply(LargeAndMany);
BENCHMARK_CAPTURE(Ours, , SendByZModem<false>, ReceiveByZModem)->Name("Transfer/ZModemIn1K")->Apply(Large);
BENCHMARK(NoisyLine)->Name("Transfer/NoisyLine")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Ours, , ExchangeByJanus, ExchangeByJanus)->Name("Transfer/JanusEachWay")->Apply(LargeAndMany);

}  // namespace
