// Packing 200 messages of 1 KB from each of so many areas, and importing so many replies. The archiver does nothing.
#include <benchmark/benchmark.h>

#include "tests/support/offline_caller.h"
#include "vesk_api/packer.h"

namespace {

void PackOffline(benchmark::State &state, MenuCommand command) {
  TOfflineCaller caller;
  TPacker idle;
  idle.Key = "IDLE";
  // The command only echoes a line, so the time measured is that of gathering and writing the
  // messages and not of compressing them.
  idle.PackCmd = "echo >%a";
  idle.Linux = true;
  if (!idle.Add()) state.SkipWithError("cannot add the archiver");
  const auto fill = [](TMailStore &message) {
    // Sixteen lines of 63 characters make the kilobyte, counting a line end each.
    for (int line = 0; line < 16; line++) message.Text.Add(std::string(63, 'x'));
  };
  // With 200 messages an area, 5 areas hold 1,000 and 50 hold 10,000. They are posted before the
  // timed loop.
  for (int area = 0; area < state.range(0); area++) {
    caller.AddArea(Format("AREA%d", area));
    caller.Post(Format("AREA%d", area), fill, 200);
  }
  for (auto _ : state) {
    // The keys name the archiver by its Key, so the two must change together. The download time in
    // the output is the sign that a packet was made.
    if (caller.Choose(command, "yIDLE\r\r").find("download time") == std::string::npos)
      state.SkipWithError("no packet");
  }
}

// Three passes for each size, whatever they take.
void TenthAndFull(benchmark::internal::Benchmark *run) {
  run->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_CAPTURE(PackOffline, Qwk, MenuCommand::QwkDownload)->Apply(TenthAndFull);
BENCHMARK_CAPTURE(PackOffline, BlueWave, MenuCommand::BlueWaveDownload)->Apply(TenthAndFull);
BENCHMARK_CAPTURE(PackOffline, Ascii, MenuCommand::AsciiDownload)->Apply(TenthAndFull);
BENCHMARK_CAPTURE(PackOffline, Point, MenuCommand::PointDownload)->Apply(TenthAndFull);

// With zip and unzip.
void ImportOfflineReplies(benchmark::State &state) {
  // The replies go round the conferences, numbered from 1: reply 0 goes to 1, reply 49 to 50 and
  // reply 50 to 1 again. So 300 replies put 6 in each area and 3,000 put 60. A number above Areas
  // would name a conference that was not added.
  constexpr int Areas = 50;
  TOfflineCaller caller;
  for (int area = 0; area < Areas; area++)
    caller.AddArea(Format("AREA%d", area), [](MESSAGE &echo) { echo.EchoMail = 1; });
  std::string replies = QwkReplyStart;
  for (int i = 0; i < state.range(0); i++)
    replies += TQwkReply{.Conference = i % Areas + 1, .Text = std::string(1000, 'x')}.Bytes();
  for (auto _ : state) caller.Upload({{"OFFLINE.MSG", replies}});
  // Looked at once, after the last pass: a home directory that exists by then counts as a refusal.
  if (caller.System.Exists(caller.Home)) state.SkipWithError("replies were refused");
}
BENCHMARK(ImportOfflineReplies)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
