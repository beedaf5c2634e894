// How the file base grows: each case runs with 3,000 and with 30,000 entries.
#include "vesk_api/filebase.h"

#include <benchmark/benchmark.h>

#include "tests/support/test_system.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/format.h"

namespace {

std::string NameOf(int64_t number) { return Format("%08X.ZIP", StringCrc32(std::to_string(number))); }

// The entries go round the libraries, one after another; a single library is UTIL.
void Fill(TFileBase &base, benchmark::State &state, int64_t libraries = 1) {
  base.Area = "UTIL";
  base.Description = {"A tool that does one thing", "and a second line about it"};
  base.UploadDate = base.FileDate = TFileDate::From(1'000'000'000);
  for (int64_t i = 0; i < state.range(0); i++) {
    if (libraries > 1) base.Area = Format("AREA%ld", i % libraries);
    base.Name = NameOf(i);
    if (!base.Add()) state.SkipWithError("not written");
  }
}

void OnFileBase(benchmark::State &state, void (*work)(TFileBase &, int64_t count)) {
  const TTestSystem system;
  TFileBase base(system.Path());
  Fill(base, state);
  for (auto round : state) work(base, state.range(0));
}

void Sizes(benchmark::internal::Benchmark *sizes) { sizes->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(OnFileBase, SortByName, [](TFileBase &base, int64_t) { base.SortByName(); })->Apply(Sizes);
BENCHMARK_CAPTURE(OnFileBase, SearchText, [](TFileBase &base, int64_t) { base.SearchText("absent"); })->Apply(Sizes);
BENCHMARK_CAPTURE(OnFileBase, Pack, [](TFileBase &base, int64_t) { (void)base.Pack(); })->Apply(Sizes);
BENCHMARK_CAPTURE(OnFileBase, ReadEveryName, [](TFileBase &base, int64_t count) {
  for (int64_t i = 0; i < count; i++) base.Read(NameOf(i));
})->Apply(Sizes);

// What a caller who names a file waits for: one look-up by a new object, at 10,000 and 100,000 entries. Where the
// name order is dropped first, the look-up writes it anew, as after a change that drops it.
enum class NameOrder { Kept, Dropped };

void ReadOneName(benchmark::State &state, int64_t libraries, NameOrder order) {
  const TTestSystem system;
  TFileBase filler(system.Path());
  Fill(filler, state, libraries);
  const std::string name = NameOf(state.range(0) / 2);
  for (auto round : state) {
    if (order == NameOrder::Dropped) (void)RemoveFile(NameOrderPath(system.Path()));
    TFileBase base(system.Path());
    if (!base.Read(name)) state.SkipWithError("not found");
  }
}

void LookUpSizes(benchmark::internal::Benchmark *sizes) {
  sizes->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

void ReadOneNameFresh(benchmark::State &state) { ReadOneName(state, 1, NameOrder::Kept); }
BENCHMARK(ReadOneNameFresh)->Apply(LookUpSizes);
void ReadOneNameAnew(benchmark::State &state) { ReadOneName(state, 1, NameOrder::Dropped); }
BENCHMARK(ReadOneNameAnew)->Apply(LookUpSizes);
// The files spread over 100 libraries, and the look-up in all of them.
void ReadOneNameFreshOfManyLibraries(benchmark::State &state) { ReadOneName(state, 100, NameOrder::Kept); }
BENCHMARK(ReadOneNameFreshOfManyLibraries)->Apply(LookUpSizes);

void FillFileBase(benchmark::State &state) {
  for (auto round : state) {
    const TTestSystem system;
    TFileBase base(system.Path());
    Fill(base, state);
  }
}
BENCHMARK(FillFileBase)->Apply(Sizes);

}  // namespace
