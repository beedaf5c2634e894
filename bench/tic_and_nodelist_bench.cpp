// File echoes, the nodelist compiler and look-ups: each case runs at two sizes, one ten times the other.
#include <benchmark/benchmark.h>

#include "station/mail/nodelist_compiler.h"
#include "station/mail/tic.h"
#include "tests/support/echo_system.h"
#include "vesk_api/support/crc.h"

namespace {

void ForwardTicsToTwentyLinks(benchmark::State &state) {
  const std::string bytes = RandomBytes(100'000);
  TEchoSystem system;
  std::string links = "2:100/2";
  // Gives "2:100/2 10 11 ... 29": twenty nodes besides 2:100/2, written without their net, which
  // they take from the first address.
  for (int node = 10; node < 30; node++) links += Format(" %d", node);
  system.AddFileEcho("UTILS", links);
  for (int64_t i = 0; i < state.range(0); i++) system.ReceiveTic("UTILS", Format("file%d.zip", i), bytes);

  // The import empties the inbound directory, so a second round would have nothing to do; hence
  // the single iteration in the registration below.
  for (auto round : state) TTicProcessor{.Inbound = "inbound", .Cfg = &system.Config}.Import();
  if (!system.List("inbound").empty()) state.SkipWithError("not all were filed");
}
BENCHMARK(ForwardTicsToTwentyLinks)->Arg(5)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

void CompileNodelistWithTwoDiffs(benchmark::State &state) {
  constexpr int NetSize = 50;
  // Every fiftieth line is a host: line(50, 100) begins "Host,51,System_of_day_100", while line(7,
  // 0) begins ",8,System_of_day_0". The day in the name is what makes a line differ from one week
  // to the next.
  const auto line = [](int number, int day) {
    return Format("%s,%d,System_of_day_%d,Some_Town,Some_Sysop,1-555-555-0100,9600,CM,XA,V34\r\n",
                  number % NetSize == 0 ? "Host" : "", number + 1, day);
  };
  TFakeClock clock;
  // 1 May 1997 is day 121 of its year, a week after the last difference file, that of day 114.
  clock.SetLocalTime(1997, 5, 1);
  const TEchoSystem system;
  TNodes nodes(system.Config.Nodelist);
  nodes.AddNodelist("nodelist", "nodediff", 2);
  if (!nodes.SaveNodelist()) state.SkipWithError("not defined");

  // Each week the host of every net changes.
  std::string previousHeader;
  for (const int day : {100, 107, 114}) {
    std::string body, changes;
    // The whole body is built even in the weeks that only get a difference file, because the
    // header carries the CRC of the complete list that results.
    for (int i = 0; i < state.range(0); i++) body += line(i, i % NetSize == 0 ? day : 0);
    // For each net one line is deleted, one added and 49 copied. This needs a size that is a
    // multiple of 50; 3000 lines make 60 such groups.
    for (int i = 0; i < state.range(0); i += NetSize)
      changes += Format("D1\r\nA1\r\n%sC%d\r\n", line(i, day), NetSize - 1);
    const std::string header = Format(";A Day %d : %05u\r\n", day, StringCrc16(body));
    if (previousHeader.empty()) {
      system.Write(Format("nodes/nodelist.%d", day), header + body);
    } else {
      // A difference file opens with the header of the list it applies to; the first D1 and A1
      // then exchange that header for the new one.
      system.Write(Format("nodes/nodediff.%d", day), Format("%sD1\r\nA1\r\n%s%s", previousHeader, header, changes));
    }
    previousHeader = header;
  }

  for (auto round : state) CompileNodelist(system.Config, nullptr, nullptr, true);
  // Nothing above writes the list of day 114, so it exists only if the compiler has got through
  // both differences.
  if (!system.Exists("nodes/nodelist.114")) state.SkipWithError("not updated");
}
BENCHMARK(CompileNodelistWithTwoDiffs)->Arg(3000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each round asks a fresh object, as the mailer does, for another node of one net of that many.
void LookUpInNodelist(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const TEchoSystem system;
  TNodes definitions(system.Config.Nodelist);
  definitions.AddNodelist("nodelist", "", 2);
  if (!definitions.SaveNodelist()) state.SkipWithError("not defined");
  std::string list = ";A Day 100\r\nZone,2,Zone_Two,,,,9600,CM\r\nHost,1,Net_One,,,,9600,CM\r\n";
  for (int node = 1; node <= count; node++)
    list += Format(",%d,System_%d,Some_Town,Some_Sysop,1-555-555-0100,9600,CM,XA,V34\r\n", node, node);
  system.Write("nodes/nodelist.100", list);
  CompileNodelist(system.Config, nullptr, nullptr, true);

  // Runs from 1 to `count` and starts over: with 3000 nodes, 3000 % 3000 + 1 is 1 again. Even
  // 30,000 fits the 16 bits.
  uint16_t node = 1;
  for (auto round : state) {
    // Made inside the loop, so that nothing an earlier look-up left in the object can shorten the
    // next.
    TNodes nodes(system.Config.Nodelist);
    if (!nodes.ReadNodelist(ADDR{2, 1, node, 0})) state.SkipWithError("not found");
    node = node % count + 1;
  }
}
BENCHMARK(LookUpInNodelist)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
