// The built station beside CrashMail, and beside plain copying, on the same packets: messages of about 1.1 KB whose
// area changes every 25, with the duplicate check on. The contenders take turns over several rounds, each on fresh
// copies of the mail, so that a change in the load of the machine falls on all of them alike; each one's median time
// is a counter of the row, in seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "tests/support/crashmail.h"
#include "tests/support/tossing_system.h"

namespace {

constexpr int Rounds = 5;

// One amount of mail and the system it goes to. Packets must divide Messages evenly, since each
// packet gets the whole quotient: 100,000 in 200 packets are 500 each. With a remainder fewer
// messages would be written than StationTime expects.
struct TLoad {
  int Messages = 100'000;
  int Packets = 200;
  int Areas = 20;
  int Downlinks = 0;
};

std::string Tag(int area) { return Format("ECHO%d", area); }

// Downlinks are numbered from 10, as CrashMailTime does for its nodes: two of them give "2:100/2
// 2:100/10 2:100/11". The packets come from 2:100/2, which is therefore in every list.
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

  // Counts on from packet to packet, so that each message has a MSGID of its own and the duplicate
  // check has no reason to drop one. The area follows from it too: message 30 goes to 30 / 25 %
  // 20, that is ECHO1.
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

// Runs the work once and gives its seconds; nothing when the mail did not arrive whole.
template <typename Work>
std::optional<double> Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  if (!work()) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only the run of the station is timed. Setting up the areas, writing the packets and counting
// what was stored stay outside.
std::optional<double> StationTime(const TLoad &load, StorageCode storage) {
  TTossingSystem system;
  for (int area = 0; area < load.Areas; area++) system.System.AddEcho(Tag(area), Links(load), storage);
  system.System.Write("route.cfg", "send-to normal 2:all\n");
  WritePackets(load, "inbound");
  // Without downlinks there is nothing to send on, so tossing alone is measured.
  const auto seconds = Seconds([&] { return system.RunStation(load.Downlinks > 0 ? "TOSS SCAN PACK" : "TOSS"); });

  int stored = 0;
  for (int area = 0; area < load.Areas; area++) stored += static_cast<int>(system.Base(Tag(area))->Number());
  // Each downlink has a bundle and a flow file.
  if (stored != load.Messages || std::ssize(system.System.List("outbound")) != 2 * load.Downlinks) return std::nullopt;
  return seconds;
}

// Gives the peer the same areas, links and packets as the station. Its success is judged by what
// is left over: no packet may remain in the inbound directory or have been put among the bad ones.
std::optional<double> CrashMailTime(const TLoad &load) {
  const TTestSystem system;
  TCrashMail peer(system, "2:100/1");
  peer.AddNode("2:100/2");
  for (int link = 0; link < load.Downlinks; link++) peer.AddNode(Format("2:100/%d", 10 + link), "", "ZIP");
  for (int area = 0; area < load.Areas; area++) peer.AddArea(Tag(area), "JAM", "msg/" + Tag(area), Links(load));
  WritePackets(load, peer.Inbound());
  const auto seconds = Seconds([&] { return peer.Run("TOSS >/dev/null").Status == 0; });
  if (!system.List(peer.Inbound()).empty() || !system.List(peer.Bad()).empty()) return std::nullopt;
  return seconds;
}

std::optional<double> CopyTime(const TLoad &load) {
  const TTestSystem system;
  WritePackets(load, "inbound");
  // Reads every packet, writes its bytes once and deletes it, with no look at the contents.
  return Seconds([] { return Shell("cat inbound/* > copy && rm inbound/*").Status == 0; });
}

enum class Contender { Station, StationSquish, CrashMail, Copy };

std::optional<double> Run(Contender contender, const TLoad &load) {
  switch (contender) {
    case Contender::Station: return StationTime(load, StorageJam);
    case Contender::StationSquish: return StationTime(load, StorageSquish);
    case Contender::CrashMail: return CrashMailTime(load);
    case Contender::Copy: return CopyTime(load);
  }
  return std::nullopt;
}

const char *CounterName(Contender contender) {
  switch (contender) {
    case Contender::Station: return "station";
    case Contender::StationSquish: return "station_squish";
    case Contender::CrashMail: return "crashmail";
    case Contender::Copy: return "copy";
  }
  return "";
}

// Takes its own copy because nth_element reorders the values. They must not be empty; of five
// values the one at index 2 is given.
double Median(std::vector<double> values) {
  std::ranges::nth_element(values, values.begin() + std::ssize(values) / 2);
  return values[values.size() / 2];
}

// times[i] belongs to contenders[i]. The loop over the rounds is the outer one, which makes the
// contenders alternate. A single missing result ends the whole comparison, so no median is ever
// taken from fewer than all rounds.
void Compare(benchmark::State &state, TLoad load, std::vector<Contender> contenders) {
  std::vector<std::vector<double>> times(contenders.size());
  for (auto round : state) {
    for (int turn = 0; turn < Rounds; turn++) {
      for (size_t i = 0; i < contenders.size(); i++) {
        const auto seconds = Run(contenders[i], load);
        if (!seconds) {
          state.SkipWithError(Format("mail is missing after %s", CounterName(contenders[i])).c_str());
          return;
        }
        times[i].push_back(*seconds);
      }
    }
  }
  // The row's own time adds up all contenders with their preparation; only these counters tell
  // them apart.
  for (size_t i = 0; i < contenders.size(); i++) state.counters[CounterName(contenders[i])] = Median(times[i]);
}

// One iteration is enough, as Compare repeats the work itself. Real time is needed because
// programs run in processes of their own, whose processor time is not counted for this one.
void Once(benchmark::internal::Benchmark *run) { run->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond); }

using enum Contender;

BENCHMARK_CAPTURE(Compare, TossIntoTwentyAreas, TLoad{}, {Copy, CrashMail, Station, StationSquish})->Apply(Once);
// 100,000 messages in runs of 25 are 4000 runs, so each of the 2000 areas comes up twice.
BENCHMARK_CAPTURE(Compare, TossIntoTwoThousandAreas, TLoad{.Areas = 2000}, {CrashMail, Station})->Apply(Once);
BENCHMARK_CAPTURE(Compare, TossTenthOfTheMessages, TLoad{.Messages = 10'000}, {Station})->Apply(Once);
// The same number of messages, now 50 to a packet instead of 500, which brings out the cost of a
// packet as such.
BENCHMARK_CAPTURE(Compare, TossTenTimesThePackets, TLoad{.Packets = 2000}, {Station})->Apply(Once);
BENCHMARK_CAPTURE(Compare, TossScanPackForTenLinks, TLoad{.Messages = 10'000, .Packets = 20, .Downlinks = 10},
                  {CrashMail, Station})
    ->Apply(Once);
// 2,000 messages for 200 links make 400,000 copies to send, against 100,000 in the case of ten
// links.
BENCHMARK_CAPTURE(Compare, TossScanPackForTwoHundredLinks, TLoad{.Messages = 2'000, .Packets = 4, .Downlinks = 200},
                  {CrashMail, Station})
    ->Apply(Once);

}  // namespace
