// What a caller waits for in a library of 100 areas, with 3,000 and with 30,000 files.
#include <benchmark/benchmark.h>

#include "bbs/files/library.h"
#include "tests/support/test_caller.h"
#include "tests/support/test_library.h"
#include "vesk_api/support/crc.h"

namespace {

constexpr int Areas = 100;

void InLibrary(benchmark::State &state, std::string_view keys, const std::function<void(TLibrary &)> &operation) {
  TTestCaller caller;
  caller.Embedded.TimeLimit = 0;
  for (int i = 0; i < Areas; i++) AddFileArea(Format("A%d", i));
  TFileBase base("");
  base.Description = {"A tool that does one thing", "and a second line about it"};
  base.UploadDate = TFileDate::From(1'000'000'000);
  for (int64_t i = 0; i < state.range(0); i++) {
    base.Area = Format("A%d", i % Areas);
    base.Name = Format("%08X.ZIP", StringCrc32(std::to_string(i)));
    if (!base.Add()) state.SkipWithError("not written");
  }
  TLibrary library(caller.Context());
  for (auto round : state) {
    caller.Type(keys).TakeOutput();
    operation(library);
  }
}

void Sizes(benchmark::internal::Benchmark *sizes) { sizes->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(InLibrary, FirstPageOfAnArea, "n", [](TLibrary &library) { library.ListFiles(); })->Apply(Sizes);
BENCHMARK_CAPTURE(InLibrary, FirstPageOfAllAreas, "an", &TLibrary::ListRecentFiles)->Apply(Sizes);
BENCHMARK_CAPTURE(InLibrary, SearchAllAreas, "second\ran", &TLibrary::SearchText)->Apply(Sizes);
BENCHMARK_CAPTURE(InLibrary, ListOfAllFiles, "\r", &TLibrary::DownloadList)->Apply(Sizes);

}  // namespace
