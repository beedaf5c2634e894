// What a caller waits for in a library of 100 areas, with 3,000 and with 30,000 files, and a new caller at 10,000 and
// 100,000.
#include <benchmark/benchmark.h>

#include "bbs/files/library.h"
#include "tests/support/test_caller.h"
#include "tests/support/test_library.h"
#include "vesk_api/config.h"
#include "vesk_api/filebase_order.h"
#include "vesk_api/support/crc.h"

namespace {

constexpr int Areas = 100;

// A fresh TLibrary each round is a caller who has just come in; `areas` share the files.
void InLibrary(benchmark::State &state, std::string_view keys, const std::function<void(TLibrary &)> &operation,
               bool fresh = false, int areas = Areas) {
  TTestCaller caller;
  caller.Embedded.TimeLimit = 0;
  for (int i = 0; i < areas; i++) AddFileArea(Format("A%d", i));
  TFileBase base("");
  base.Description = {"A tool that does one thing", "and a second line about it"};
  base.UploadDate = TFileDate::From(1'000'000'000);
  for (int64_t i = 0; i < state.range(0); i++) {
    base.Area = Format("A%d", i % areas);
    base.Name = Format("%08X.ZIP", StringCrc32(std::to_string(i)));
    if (!base.Add()) state.SkipWithError("not written");
  }
  auto library = std::make_unique<TLibrary>(caller.Context());
  for (auto round : state) {
    if (fresh) library = std::make_unique<TLibrary>(caller.Context());
    caller.Type(keys).TakeOutput();
    operation(*library);
  }
}

void Sizes(benchmark::internal::Benchmark *sizes) { sizes->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(InLibrary, FirstPageOfAnArea, "n", [](TLibrary &library) { library.ListFiles(); })->Apply(Sizes);
// As a caller gets it who has just come in: 10,000 and 100,000 files in 100 areas, or in one.
void TenthAndFull(benchmark::internal::Benchmark *sizes) {
  sizes->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}
const auto ListFirstPage = [](TLibrary &library) { library.ListFiles(); };
BENCHMARK_CAPTURE(InLibrary, FirstPageOfAnAreaFresh, "n", ListFirstPage, true)->Apply(TenthAndFull);
BENCHMARK_CAPTURE(InLibrary, FirstPageOfTheOnlyAreaFresh, "n", ListFirstPage, true, 1)->Apply(TenthAndFull);
// The same after a change that dropped the name order, which the list then builds again.
const auto ListFirstPageAnew = [](TLibrary &library) {
  (void)RemoveFile(NameOrderPath(library.Cfg->SystemPath));
  library.ListFiles();
};
BENCHMARK_CAPTURE(InLibrary, FirstPageOfTheOnlyAreaAnew, "n", ListFirstPageAnew, true, 1)->Apply(TenthAndFull);
BENCHMARK_CAPTURE(InLibrary, FirstPageOfAllAreas, "an", &TLibrary::ListRecentFiles)->Apply(Sizes);
BENCHMARK_CAPTURE(InLibrary, SearchAllAreas, "second\ran", &TLibrary::SearchText)->Apply(Sizes);
BENCHMARK_CAPTURE(InLibrary, ListOfAllFiles, "\r", &TLibrary::DownloadList)->Apply(Sizes);

}  // namespace
