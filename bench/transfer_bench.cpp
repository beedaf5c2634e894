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
  // Gives up at the first file that is not sent. The session is ended once, after the last file,
  // not after each.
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
  // The list of files serves only for its length here: the batch counts as whole when as many
  // files came in.
  return ReceiveBatch(transfer, directory).size() == files.size();
}

// Serves as either end, since Janus sends and receives at once. Both ends offer the same files, so
// each needs a directory of its own for what arrives.
bool ExchangeByJanus(TCom &com, const Files &files, const std::string &directory) {
  TLog log;
  // Declared before `janus`, which holds a pointer to it, and so destroyed after it.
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
    // The same names arrive in every pass, so the directory is cleared and a new line made while
    // the clock stands still. The files to send are made once, before the loop.
    state.PauseTiming();
    RemoveTree("in");
    system.MakeDirectory("in");
    TComPair line = MakeTerminalPair();
    state.ResumeTiming();
    if (!transfer(line, files)) state.SkipWithError("the transfer failed");
  }
  // Counts each file once, so where both ends send, the rate is that of one direction.
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}

void Ours(benchmark::State &state, const End &near, const End &far) {
  Measure(state, [&](TComPair &line, const Files &files) {
    // The far end runs in a child process on the second handle while this process plays the near
    // end on the first. Both must work at the same time, as each waits for the other's answers.
    // The pass succeeds only if both ends report success.
    TProcess other([&] { return far(*line.second, files, "in/far"); });
    return near(*line.first, files, "in/near") && other.Wait() == 0;
  });
}

// Timed until the file is whole: on a pseudo-terminal's master side lrzsz may stall over its farewell.
void SzToRz(benchmark::State &state, std::string_view options) {
  Measure(state, [&](TComPair &line, const Files &files) {
    // Clears the status flags, O_NONBLOCK among them, because the two programs get these handles
    // as their line and expect reads that wait.
    for (const int handle : {line.first->Handle, line.second->Handle}) fcntl(handle, F_SETFL, 0);
    // rz stores into its working directory, hence the change to "in". Only files[0] is sent and
    // only f0 awaited, so SzToRz must be registered with sizes of one file.
    const TProcess rz("env -C in rz -q", line.second->Handle);
    const TProcess sz(Format("sz -q %s %s", options, files[0]), line.first->Handle);
    // Until the file appears there is no information on it, and the empty TFileInfo stands in, so
    // that the wait goes on.
    return WaitUntil([&] { return FileInfo("in/f0").value_or(TFileInfo{}).Size == uint64_t(state.range(1)); });
  });
}

// Each contender moves `files` over `line`, keeping what arrives below `directory`; true once all have arrived.
struct TContender {
  const char *Name;
  std::function<bool(TNoisyLine &line, const Files &files, const std::string &directory)> Run;
};

// Used at two levels: within a contender for its partner or its file, and in NoisyLine for each
// contender's process.
constexpr int NoisyLinePatience = 1200;  // seconds

const TContender NoisyLineContenders[] = {
    {"lrzsz",
     [](TNoisyLine &line, const Files &files, const std::string &directory) {
       for (const int handle : {line.First->Handle, line.Second->Handle}) fcntl(handle, F_SETFL, 0);
       const TProcess rz("env -C " + directory + " rz -q", line.Second->Handle);
       const TProcess sz("sz -q " + files[0], line.First->Handle);
       // The size comes from the file itself, as a contender is not given the benchmark's
       // arguments.
       const uint64_t size = FileInfo(files[0]).value_or(TFileInfo{}).Size;
       const std::string arrived = JoinPath(directory, FileNameOf(files[0]));
       return WaitUntil([&] { return FileInfo(arrived).value_or(TFileInfo{}).Size == size; }, NoisyLinePatience);
     }},
    {"ZModem",
     [](TNoisyLine &line, const Files &files, const std::string &directory) {
       TProcess other([&] { return ReceiveByZModem(*line.Second, files, directory); });
       return SendByZModem<false>(*line.First, files, directory) && other.Wait(NoisyLinePatience) == 0;
     }},
    {"ZModem8K",
     [](TNoisyLine &line, const Files &files, const std::string &directory) {
       TProcess other([&] { return ReceiveByZModem(*line.Second, files, directory); });
       return SendByZModem<true>(*line.First, files, directory) && other.Wait(NoisyLinePatience) == 0;
     }},
    {"Janus",
     [](TNoisyLine &line, const Files &files, const std::string &directory) {
       // Both ends receive f0, so they store it in separate directories.
       TProcess other([&] { return ExchangeByJanus(*line.Second, files, directory + "/far"); });
       return ExchangeByJanus(*line.First, files, directory + "/near") && other.Wait(NoisyLinePatience) == 0;
     }},
};

// All at once, each on a line of its own that damages the same bytes. Each figure is the share of the line's bytes
// per second that the file made (for Janus, each way). The exchanges take minutes, so there is one round.
void NoisyLine(benchmark::State &state) {
  constexpr size_t FileSize = 2 << 20;
  // Ten bits for a byte, as on a serial line with a start and a stop bit. On a line of 28,800 bits
  // per second, for instance, 2880 bytes per second would be the full 100: 2 MB in 1000 seconds
  // are 2097 per second, or about 73.
  constexpr double BitsPerByte = 10;
  const TLineModel model;
  const TTestSystem system;
  const Files files{system.Write("f0", RandomBytes(FileSize))};
  const size_t count = std::size(NoisyLineContenders);

  // Runs in a child process, whose variables the parent does not see, so the time taken goes back
  // through the file "took" with the contender's number. It is written only after a complete
  // transfer.
  const auto run = [&](size_t contender) {
    const std::string directory = system.MakeDirectory(Format("in%d", contender));
    TNoisyLine line(model);
    const int64_t start = MonotonicMilliseconds();
    const bool done = NoisyLineContenders[contender].Run(line, files, directory);
    const int64_t took = MonotonicMilliseconds() - start;
    return done && ReplaceFile(Format("took%d", contender), std::to_string(took));
  };

  for (auto round : state) {
    // A list leaves its elements where they are as it grows, so a running TProcess is never moved.
    std::list<TProcess> children;
    for (size_t contender = 0; contender < count; contender++)
      children.emplace_back([&, contender] { return run(contender); });
    // Waiting begins only after all have been started; one after another, their times would add
    // up.
    for (TProcess &child : children) {
      if (child.Wait(NoisyLinePatience) != 0) state.SkipWithError("a transfer failed");
    }
  }
  for (size_t contender = 0; contender < count; contender++) {
    const double seconds = double(LeadingNumber(system.Read(Format("took%d", contender)))) / 1000;
    const double lineBytesPerSecond = model.BitsPerSecond / BitsPerByte;
    state.counters[NoisyLineContenders[contender].Name] =
        seconds > 0 ? 100 * FileSize / seconds / lineBytesPerSecond : 0;
  }
}

void Large(benchmark::internal::Benchmark *run) {
  run->Args({1, 32 << 20})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}
// Adds 200 files of 1000 bytes, where the cost of starting and ending a file outweighs that of its
// bytes. The iterations, clock and unit set by Large hold for both sizes.
void LargeAndMany(benchmark::internal::Benchmark *run) { run->Apply(Large)->Args({200, 1000}); }

BENCHMARK_CAPTURE(SzToRz, , "--start-8k")->Name("Transfer/SzToRz")->Apply(Large);
BENCHMARK_CAPTURE(SzToRz, , "")->Name("Transfer/SzToRzIn1K")->Apply(Large);
BENCHMARK_CAPTURE(Ours, , SendByZModem<true>, ReceiveByZModem)->Name("Transfer/ZModem")->Apply(LargeAndMany);
BENCHMARK_CAPTURE(Ours, , SendByZModem<false>, ReceiveByZModem)->Name("Transfer/ZModemIn1K")->Apply(Large);
BENCHMARK(NoisyLine)->Name("Transfer/NoisyLine")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Ours, , ExchangeByJanus, ExchangeByJanus)->Name("Transfer/JanusEachWay")->Apply(LargeAndMany);

}  // namespace
