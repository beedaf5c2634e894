#include "vesk_api/support/workers.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Beyond this, writes into the page cache gain little from more threads.
constexpr size_t MostThreads = 8;

// Threads that wait to help with one piece of work at a time. Making threads anew for every batch of a toss would cost
// more than some batches take.
class TWorkers {
 public:
  explicit TWorkers(size_t count) {
    sigset_t all{};
    sigset_t before{};
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      while (Threads.size() < count) Threads.emplace_back([this] { Serve(); });
    } catch (const std::system_error &) {
      // Fewer threads only take longer.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // Runs `work` on every thread, the caller's among them, and returns once each has come back from it.
  void Share(const std::function<void()> &work) {
    {
      const std::scoped_lock lock(Mutex);
      Work = &work;
      Busy = Threads.size();
      Round++;
    }
    Wake.notify_all();
    work();
    std::unique_lock lock(Mutex);
    Done.wait(lock, [this] { return Busy == 0; });
  }

 private:
  void Serve() {
    for (uint64_t served = 0;;) {
      std::unique_lock lock(Mutex);
      Wake.wait(lock, [&] { return Round != served; });
      served = Round;
      const std::function<void()> &work = *Work;
      lock.unlock();
      work();
      lock.lock();
      if (--Busy == 0) Done.notify_one();
    }
  }

  std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Done;
  const std::function<void()> *Work = nullptr;
  size_t Busy = 0;     // of the threads, those that have yet to come back from the work
  uint64_t Round = 0;  // counts the pieces of work
  std::vector<std::thread> Threads;
};

// They live as long as the process, so none is ever stopped or joined. A child of fork has none of its parent's
// threads, and makes its own.
TWorkers &Workers() {
  static TWorkers *workers = nullptr;
  static pid_t owner = 0;
  if (!workers || owner != getpid()) {
    const size_t threads = std::min(MostThreads, size_t{std::max(1U, std::thread::hardware_concurrency())});
    workers = new TWorkers(threads - 1);
    owner = getpid();
  }
  return *workers;
}

}  // namespace

void RunTogether(std::span<const std::function<void()>> tasks) {
  std::vector<const std::function<void()> *> work;
  for (const auto &task : tasks) {
    if (task) work.push_back(&task);
  }
  std::atomic<size_t> next = 0;
  const std::function<void()> takeTurns = [&] {
    for (size_t task = next++; task < work.size(); task = next++) (*work[task])();
  };
  if (work.size() > 1) {
    Workers().Share(takeTurns);
  } else {
    takeTurns();
  }
}
