// The built station beside CrashMail, and beside plain copying, on the same packets: messages of about 1.1 KB whose
// area changes every 25, with the duplicate check on.
#include <benchmark/benchmark.h>

#include "tests/support/crashmail.h"
#include "tests/support/tossing_system.h"

namespace {

struct TLoad {
  int Messages = 100'000;
  int Packets = 200;
  int Areas = 20;
  int Downlinks = 0;
};

std::string Tag(int area) { return Format("ECHO%d", area); }

std::string Links(const TLoad &load) {
  std::string links = "2:100/2";
  for (int link = 0; link < load.Downlinks; link++) links += Format(" 2:100/%d", 10 + link);
  return links;
}

void WritePackets(const TLoad &load, std::string_view directory) {
  std::string body;
  for (int line = 0; line < 13; line++) body += "The quick brown fox jumps over the lazy dog, and then once more.\r";
  body +=
      "--- Editor 1.0\r * Origin: Somewhere (2:100/2)\r"
      "SEEN-BY: 50/1 2 3 10 20 100/1 2 200/0 1 5 17 230/1 4 250/1 25 301/1\r"
      "SEEN-BY: 335/364 450/1024 460/58 5020/400 1042 5030/1081\r\001PATH: 5020/400 250/1 100/2\r";

  int number = 0;
  for (int packet = 0; packet < load.Packets; packet++) {
    std::vector<TPackedMessage> messages;
    for (int i = 0; i < load.Messages / load.Packets; i++, number++) {
      messages.push_back(
          {.Subject = Format("Subject %d", number),
           .Text = Format("AREA:%s\r\001MSGID: 2:100/2 %08x\r%s", Tag(number / 25 % load.Areas), number, body)});
    }
    if (!AppendToFile(JoinPath(directory, Format("%08x.pkt", packet)), InboundPacket(messages))) return;
  }
}

void Station(benchmark::State &state, TLoad load, StorageCode storage = StorageJam) {
  TTossingSystem system;
  for (int area = 0; area < load.Areas; area++) system.System.AddEcho(Tag(area), Links(load), storage);
  system.System.Write("route.cfg", "send-to normal 2:all\n");
  WritePackets(load, "inbound");
  bool ran = false;
  for (auto round : state) ran = system.RunStation(load.Downlinks > 0 ? "TOSS SCAN PACK" : "TOSS");

  int stored = 0;
  for (int area = 0; area < load.Areas; area++) stored += static_cast<int>(system.Base(Tag(area))->Number());
  // Each downlink has a bundle and a flow file.
  if (!ran || stored != load.Messages || std::ssize(system.System.List("outbound")) != 2 * load.Downlinks) {
    state.SkipWithError("mail is missing");
  }
}

void CrashMail(benchmark::State &state, TLoad load) {
  const TTestSystem system;
  TCrashMail peer(system, "2:100/1");
  peer.AddNode("2:100/2");
  for (int link = 0; link < load.Downlinks; link++) peer.AddNode(Format("2:100/%d", 10 + link), "", "ZIP");
  for (int area = 0; area < load.Areas; area++) peer.AddArea(Tag(area), "JAM", "msg/" + Tag(area), Links(load));
  WritePackets(load, peer.Inbound());
  int status = 0;
  for (auto round : state) status = peer.Run("TOSS >/dev/null").Status;
  if (status != 0 || !system.List(peer.Inbound()).empty() || !system.List(peer.Bad()).empty()) {
    state.SkipWithError("the toss failed");
  }
}

void Copy(benchmark::State &state, TLoad load) {
  const TTestSystem system;
  WritePackets(load, "inbound");
  for (auto round : state) Shell("cat inbound/* > copy && rm inbound/*");
}

void Once(benchmark::internal::Benchmark *run) { run->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond); }

constexpr TLoad TenLinks{.Messages = 10'000, .Packets = 20, .Downlinks = 10};

BENCHMARK_CAPTURE(Copy, Toss, TLoad{})->Apply(Once);
BENCHMARK_CAPTURE(CrashMail, Toss, TLoad{})->Apply(Once);
BENCHMARK_CAPTURE(Station, Toss, TLoad{})->Apply(Once);
BENCHMARK_CAPTURE(Station, TossIntoSquish, TLoad{}, StorageSquish)->Apply(Once);
BENCHMARK_CAPTURE(Station, TossTenthOfTheMessages, TLoad{.Messages = 10'000})->Apply(Once);
BENCHMARK_CAPTURE(Station, TossTenTimesThePackets, TLoad{.Packets = 2000})->Apply(Once);
BENCHMARK_CAPTURE(Station, TossTenTimesTheAreas, TLoad{.Areas = 200})->Apply(Once);
BENCHMARK_CAPTURE(CrashMail, TossScanPackForTenLinks, TenLinks)->Apply(Once);
BENCHMARK_CAPTURE(Station, TossScanPackForTenLinks, TenLinks)->Apply(Once);

}  // namespace
