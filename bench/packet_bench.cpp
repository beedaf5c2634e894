// What the tosser pays for packets and the duplicate check: echomail of 1.1 KB, in areas that change every 25 messages.
#include <benchmark/benchmark.h>

#include "mailstore/dupes.h"
#include "mailstore/packet.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

// With 25 messages a run, 20 areas are gone through once in 500 messages: message 499 gives 499 /
// 25 % 20 = 19, and message 500 is back at AREA0.
constexpr int64_t Areas = 20;
constexpr int64_t MessagesPerRun = 25;
constexpr int64_t MessagesPerPacket = 500;

// Starts from no file, so that a pass never builds on the packet of the pass before. One message
// is made in memory and added again and again, so the cost measured is that of writing, not of
// composing.
bool WritePacket(int64_t messages) {
  RemoveFile("a.pkt");
  PACKET packet;
  packet.FromAddress = "2:5020/100";
  packet.ToAddress = "2:5020/200";
  packet.From = "Ann Sender";
  packet.To = "All";
  packet.Subject = "A subject of the usual length";
  packet.Text = {"AREA:TEST", "\001MSGID: 2:5020/100 12345678"};
  // 14 lines of 70 characters are 980 bytes; the control lines and line ends bring the message to
  // about 1.1 KB.
  for (int line = 0; line < 14; line++) packet.Text.Add(std::string(70, 'x'));
  for (const char *line : {" * Origin: Here (2:5020/100)", "SEEN-BY: 5020/100 200", "\001PATH: 5020/100"})
    packet.Text.Add(line);

  bool added = packet.Open("a.pkt", false);
  packet.BeginBatch();
  while (added && messages-- > 0) added = packet.Add();
  // A failed open or add ends the loop at once, and the batch is then not ended but reported as a
  // failure.
  return added && packet.EndBatch();
}

void PacketAppend(benchmark::State &state) {
  const TTestSystem system;
  for ([[maybe_unused]] auto pass : state) {
    if (!WritePacket(state.range(0))) state.SkipWithError("the packet was not written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadPacket(benchmark::State &state, bool scan) {
  const TTestSystem system;
  // The result is not looked at here: a packet that came out short gives a wrong count below.
  WritePacket(state.range(0));
  for ([[maybe_unused]] auto pass : state) {
    PACKET packet;
    int64_t read = 0;
    if (packet.OpenToRead("a.pkt", scan)) {
      // The message is counted between Read and Next, because Next also ends the loop after the
      // last one; the other way round, the last message would be missed.
      for (uint32_t number = packet.Lowest(); packet.Read(number, Unwrapped) && ++read && packet.Next(number);) {
      }
    }
    if (read != state.range(0)) state.SkipWithError("messages were missed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PacketRead(benchmark::State &state) { ReadPacket(state, false); }
void PacketReadIndexed(benchmark::State &state) { ReadPacket(state, true); }

void DuplicateCheck(benchmark::State &state) {
  const TTestSystem system;
  PACKET message;
  std::string &msgId = message.Text.Add("");
  // Runs on across the passes, while `dupes` starts anew in each, so no MSGID comes twice in the
  // whole run.
  int64_t serial = 0;
  for ([[maybe_unused]] auto pass : state) {
    TDupes dupes;
    std::string tag;
    for (int64_t count = 0; count < state.range(0); count++) {
      if (count % MessagesPerRun == 0) tag = Format("AREA%d", count / MessagesPerRun % Areas);
      msgId.assign("\001MSGID: 2:5020/100 ").append(std::to_string(++serial));
      const uint32_t id = TDupes::GetEID(&message);
      if (!dupes.Check(tag, id)) dupes.Add(tag, id);
      // Both sizes are multiples of 500, so the last message of a pass brings a save and nothing
      // added is left unsaved.
      if (serial % MessagesPerPacket == 0 && !dupes.Save()) state.SkipWithError("the database was not saved");
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AtTwoSizes(benchmark::internal::Benchmark *benchmark) {
  benchmark->Arg(10'000)->Arg(100'000)->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(PacketAppend)->Apply(AtTwoSizes);
BENCHMARK(PacketRead)->Apply(AtTwoSizes);
BENCHMARK(PacketReadIndexed)->Apply(AtTwoSizes);
BENCHMARK(DuplicateCheck)->Apply(AtTwoSizes);

}  // namespace
