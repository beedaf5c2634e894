// A caller in an area of 100,000 messages of 1 KB. The argument is the storage code.
#include <benchmark/benchmark.h>

#include "bbs/messages/inquire.h"
#include "bbs/messages/message.h"
#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/test_caller.h"

namespace {

constexpr uint32_t Messages = 100'000;

// A caller with a filled area, built once for each run of a benchmark. Reader is a member and so
// exists before the constructor's body has created the area; that is why OpenArea is the last
// step.
struct TLargeArea : TTestCaller {
  TMessage Reader{Context()};

  explicit TLargeArea(benchmark::State &state) {
    TMsgData area;
    area.Key = "BIG";
    area.Path = "msgs/big";
    // The benchmark's argument picks the format here; the number of messages is fixed.
    area.Storage = state.range(0);
    const auto base = OpenMailStore(area, Cfg);
    TTextLines text;
    for (int line = 0; line < 16; line++) text.Add("The quick brown fox jumps over the lazy dog, and then once more.");
    bool good = area.Add();
    base->BeginBatch();
    // Once an add has failed, `good` stays false and the remaining adds are skipped.
    for (uint32_t i = 0; i < Messages; i++) good = good && AddMessage(*base, "Hello", text);
    // EndBatch stands first so that the batch is ended even when an add has failed.
    if (!base->EndBatch() || !good) state.SkipWithError("cannot fill the base");

    Embedded.More = false;
    User.FullScreenLists = 1;
    Reader.OpenArea("BIG");
  }
};

void Measure(benchmark::State &state, std::string_view keys, void (*action)(TMessage &)) {
  TLargeArea caller(state);
  for (auto _ : state) {
    // The keys must be waiting before the action starts, as it returns only when it is through and
    // nobody could type in between.
    caller.Type(keys);
    action(caller.Reader);
    caller.TakeOutput();
  }
}

void InBothFormats(benchmark::internal::Benchmark *run) {
  // With the count fixed at three, the library makes no trial runs, each of which would fill the
  // 100,000 messages again.
  run->Arg(StorageJam)->Arg(StorageSquish)->Unit(benchmark::kMillisecond)->Iterations(3);
}

void OpenLargeArea(benchmark::State &state) {
  Measure(state, "", [](TMessage &reader) { reader.OpenArea("BIG"); });
}
BENCHMARK(OpenLargeArea)->Apply(InBothFormats);

void ShowMessageOfLargeArea(benchmark::State &state) {
  // Message 50000 lies halfway into the area, far from both ends.
  Measure(state, "50000\rX", [](TMessage &reader) { reader.ReadMessages(); });
}
BENCHMARK(ShowMessageOfLargeArea)->Apply(InBothFormats);

void ListFirstPageOfLargeArea(benchmark::State &state) {
  Measure(state, "1\rX", [](TMessage &reader) { reader.BriefList(); });
}
BENCHMARK(ListFirstPageOfLargeArea)->Apply(InBothFormats);

void SearchLargeAreaInVain(benchmark::State &state) {
  // The words sought are in neither the subject nor the text that the area was filled with, so no
  // hit can cut the search short.
  Measure(state, "CRthe needle\r",
          [](TMessage &reader) { TInquire(reader, reader.MsgData, InquireKind::Text).Query(); });
}
BENCHMARK(SearchLargeAreaInVain)->Apply(InBothFormats);

}  // namespace
