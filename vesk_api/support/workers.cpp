#include "vesk_api/support/workers.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Beyond this, writes into the page cache gain little from more threads.
constexpr size_t MostThreads = 8;

}  // namespace

void RunTogether(std::span<const std::function<void()>> tasks) {
  std::vector<const std::function<void()> *> work;
  for (const auto &task : tasks) {
    if (task) work.push_back(&task);
  }
  std::atomic<size_t> next = 0;
  const auto takeTurns = [&] {
    for (size_t task = next++; task < work.size(); task = next++) (*work[task])();
  };
  const size_t threads =
      std::min({work.size(), MostThreads, size_t{std::max(1U, std::thread::hardware_concurrency())}});

  std::vector<std::jthread> helpers;
  if (threads > 1) {
    sigset_t all{};
    sigset_t before{};
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      while (helpers.size() + 1 < threads) helpers.emplace_back(takeTurns);
    } catch (const std::system_error &) {
      // Fewer threads only take longer; the caller's takes what the others do not.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  takeTurns();
}
