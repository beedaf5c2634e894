#include "vesk_api/support/workers.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// However many tasks there are against the threads, each runs once, and the empty ones are passed over.
TEST(Workers, RunEveryTaskOnce) {
  for (const size_t count : {0, 1, 2, 9, 100}) {
    std::vector<std::atomic<int>> runs(count);
    std::vector<std::function<void()>> tasks;
    for (size_t task = 0; task < count; task++) {
      tasks.emplace_back();
      tasks.emplace_back([&runs, task] { runs[task]++; });
    }
    RunTogether(tasks);
    EXPECT_TRUE(std::ranges::all_of(runs, [](const std::atomic<int> &run) { return run == 1; })) << count;
  }
}

}  // namespace
