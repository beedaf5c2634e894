// How the outbound and the node file grow: each case runs at two sizes, one ten times the other.
#include "vesk_api/outbound.h"

#include <benchmark/benchmark.h>

#include "tests/support/test_system.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/format.h"

namespace {

// Node is 16 bits wide, so numbers must stay below 65,536 to be distinct. The sizes here reach
// 1,999.
ADDR NodeNumber(int64_t number) { return {.Zone = 2, .Net = 250, .Node = static_cast<uint16_t>(number)}; }

void BuildCallQueue(benchmark::State &state) {
  const TTestSystem system;
  TOutbound outbound("outbound");
  system.Write("file", "x");
  // Every node has its own flow file, but all name the same small file, so what grows is the
  // number of nodes and not the data.
  for (int64_t i = 0; i < state.range(0); i++) system.Write(outbound.FlowFile(NodeNumber(i), 'c'), "file\r\n");
  for (auto round : state) outbound.BuildQueue();
}
BENCHMARK(BuildCallQueue)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void DeliverFlowFile(benchmark::State &state) {
  const TTestSystem system;
  TOutbound outbound("outbound");
  std::vector<TFlowLine> lines;
  // The files are made once and must outlast all rounds, since each round queues the same lines
  // again.
  for (int64_t i = 0; i < state.range(0); i++) lines.push_back({system.Write(Format("file%d", i), "x")});
  for (auto round : state) {
    // The loop below empties the queue, so each round has to fill it anew, and that is part of the
    // time.
    if (!outbound.Queue(NodeNumber(1), 'f', lines) || !outbound.Add(NodeNumber(1))) state.SkipWithError("not queued");
    while (outbound.First() && outbound.BeginSend()) outbound.Remove();
  }
}
BENCHMARK(DeliverFlowFile)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Writes the file in one go, without the cost of adding nodes singly. Each record is only the
// address, padded to the size of NODES, which relies on the address being at the start of the
// record.
void WriteNodes(const TTestSystem &system, int64_t count) {
  std::string records;
  for (int64_t i = 0; i < count; i++) records += Padded(AddressText(NodeNumber(i)), sizeof(NODES));
  system.Write("nodes.dat", records);
}

void FindEveryNode(benchmark::State &state) {
  const TTestSystem system;
  WriteNodes(system, state.range(0));
  for (auto round : state) {
    // A new object each round, so nothing it holds carries over from the last. A round looks up
    // every node: if one lookup reads through the whole file, ten times the nodes cost a hundred
    // times as much.
    TNodes nodes;
    for (int64_t i = 0; i < state.range(0); i++) benchmark::DoNotOptimize(nodes.Read(NodeNumber(i)));
  }
}
BENCHMARK(FindEveryNode)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void AddAndDeleteOneNode(benchmark::State &state) {
  const TTestSystem system;
  WriteNodes(system, state.range(0));
  TNodes nodes;
  for (auto round : state) {
    // The point makes this address differ from those WriteNodes wrote, such as 2:250/100. Deleting
    // what was added leaves the same nodes for the next round.
    nodes.Address = "2:250/100.1";
    if (!nodes.Add() || !nodes.Delete()) state.SkipWithError("not written");
  }
}
BENCHMARK(AddAndDeleteOneNode)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
