/*
 * Carries bytes between two pseudo-terminals at the pace, distance and damage of a modelled line.
 * A forked relay runs one TDirection each way: it takes bytes from one master, stamps each with
 * the moment it is due, and writes it to the other master when that moment has come. The relay
 * counts what it takes in shared memory, and each TLineEnd subtracts that count from what it wrote
 * to tell what still waits. The shared memory must therefore exist before the fork, and the relay
 * must start before the descriptors are moved into the ends.
 */
#include "bench/noisy_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>

#include "comm/pseudo_terminal.h"

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int64_t NanosecondsPerMillisecond = 1'000'000;
constexpr int64_t TakenAhead = 2 * NanosecondsPerMillisecond;  // of the line: taken from a device before it is due
constexpr int64_t RetryAfter = NanosecondsPerMillisecond;      // when an end takes no more for now
constexpr size_t LargestWrite = 4096;

// A steady clock, so setting the system time cannot make bytes early or late.
int64_t Nanoseconds() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// One way of the line: from the master of one end to the master of the other.
class TDirection {
 public:
  // At 115,200 bits a second and ten bits a byte, ByteTime is 86,805 ns. A round trip of 200 ms
  // gives a Delay of 100 ms each way.
  TDirection(int from, int to, const TLineModel &model, uint32_t seed, std::atomic<uint64_t> &taken)
      : From(from),
        To(to),
        Taken(taken),
        ByteTime(NanosecondsPerSecond * 10 / model.BitsPerSecond),
        Delay(model.RoundTripMilliseconds * NanosecondsPerMillisecond / 2),
        Random(seed),
        Gap(model.DamageOneByteIn == 0 ? 0.0 : 1.0 / double(model.DamageOneByteIn)) {
    // Without damage the next damaged position is one that the count will not reach, and Gap is
    // never drawn from.
    NextDamaged = model.DamageOneByteIn == 0 ? UINT64_MAX : Gap(Random);
  }

  bool Open() const { return From >= 0; }
  // Whether the device may be read now: the line has carried what was taken but for a little.
  bool WantsInput(int64_t now) const { return Open() && LineFree < now + TakenAhead; }
  bool HasDue(int64_t now) const { return !Flight.empty() && std::max(Flight.front().Due, RetryAt) <= now; }

  void Take(int64_t now) {
    const int64_t start = std::max(LineFree, now);
    std::array<char, 256> bytes;
    // Room is the number of bytes the line can carry up to TakenAhead from now, plus one. On an
    // idle line at 115,200 bits that is 2,000,000 / 86,805 + 1 = 24. The lower bound of 1 keeps
    // the read from asking for nothing, which would return 0 and look like the end.
    const size_t room = std::clamp<int64_t>((now + TakenAhead - start) / ByteTime + 1, 1, int64_t(bytes.size()));
    const ssize_t count = read(From, bytes.data(), room);
    // EAGAIN and EINTR only mean nothing for now. Otherwise the end is gone, and -1 marks this way
    // as closed.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) From = -1;
    for (ssize_t i = 0; i < count; ++i) {
      char byte = bytes[i];
      // The count before the increment is the position of this byte, from 0, so the damage depends
      // on the position and the seed and not on how the reads fell.
      if (Taken++ == NextDamaged) {
        // The mask lies between 1 and 255, never 0, so a byte chosen for damage does change.
        byte = char(byte ^ (1 + Random() % 255));
        NextDamaged += 1 + Gap(Random);
      }
      // The first byte starts when the line is free, and each later one when the byte before it is
      // through. The delay is added only to the due time, so distance does not slow the line.
      LineFree = (i == 0 ? start : LineFree) + ByteTime;
      Flight.push_back({LineFree + Delay, byte});
    }
  }

  void Deliver(int64_t now) {
    std::string due;
    while (!Flight.empty() && Flight.front().Due <= now && due.size() < LargestWrite) {
      due += Flight.front().Byte;
      Flight.pop_front();
    }
    const ssize_t written = write(To, due.data(), due.size());
    if (written < 0 && errno != EAGAIN && errno != EINTR) return Flight.clear();  // the end has gone
    const size_t left = written < 0 ? 0 : size_t(written);
    // What the device did not take goes back from the last byte to the first, which keeps the
    // order. If 60 of 100 were written, bytes 99 down to 60 are pushed and byte 60 is again in
    // front.
    for (size_t i = due.size(); i > left; --i) Flight.push_front({now, due[i - 1]});
    RetryAt = left < due.size() ? now + RetryAfter : 0;
  }

  // The next moment at which there is something to do, when no device wakes us before.
  int64_t NextEvent() const {
    int64_t next = INT64_MAX;
    if (!Flight.empty()) next = std::max(Flight.front().Due, RetryAt);
    if (Open()) next = std::min(next, LineFree - TakenAhead);
    return next;
  }

  int From, To;

 private:
  struct TByte {
    int64_t Due;
    char Byte;
  };

  std::atomic<uint64_t> &Taken;  // shared with the end, which is told what waits in its device
  const int64_t ByteTime, Delay;
  std::mt19937_64 Random;
  std::geometric_distribution<uint64_t> Gap;
  uint64_t NextDamaged = 0;
  int64_t LineFree = 0;
  int64_t RetryAt = 0;
  std::deque<TByte> Flight;
};

[[noreturn]] void RunRelay(int first, int second, const TLineModel &model, TLineTally &tally) {
  // The relay serves both ways in one thread, so a read or write that blocked on one end would
  // halt the other.
  for (const int master : {first, second}) fcntl(master, F_SETFL, O_NONBLOCK);
  // The second way has its own seed, so the two are not damaged at the same positions. Taken[0]
  // counts what the first end sent and Taken[1] what the second did, and the constructor of
  // TNoisyLine must pair them alike.
  std::array<TDirection, 2> ways{TDirection(first, second, model, model.Seed, tally.Taken[0]),
                                 TDirection(second, first, model, model.Seed + 1, tally.Taken[1])};
  while (ways[0].Open() || ways[1].Open()) {
    const int64_t now = Nanoseconds();
    std::array<pollfd, 2> devices{};
    int64_t next = now + NanosecondsPerSecond;
    for (size_t i = 0; i < ways.size(); ++i) {
      TDirection &way = ways[i];
      if (way.HasDue(now)) way.Deliver(now);
      if (way.WantsInput(now)) way.Take(now);
      // poll ignores an entry with a negative descriptor. A way that is ahead of its line is thus
      // not woken by bytes that are meant to stay in the device.
      devices[i] = {way.WantsInput(now) ? way.From : -1, POLLIN, 0};
      next = std::min(next, way.NextEvent());
    }
    const int64_t wait = std::max<int64_t>(next - Nanoseconds(), 0);
    const timespec timeout{.tv_sec = wait / NanosecondsPerSecond, .tv_nsec = wait % NanosecondsPerSecond};
    ppoll(devices.data(), devices.size(), &timeout, nullptr);
  }
  // Leaves without the destructors and exit handlers that the fork copied from the parent.
  _exit(0);
}

}  // namespace

// Written starts at the present count, so a new end has nothing waiting.
TLineEnd::TLineEnd(TDescriptor slave, TDescriptor master, const std::atomic<uint64_t> &taken)
    : TDescriptorCom(std::move(slave)), Master(std::move(master)), Taken(taken), Written(taken) {}

ssize_t TLineEnd::Write(std::string_view bytes) {
  const ssize_t count = TDescriptorCom::Write(bytes);
  // Only what the device accepted is counted, which may be less than was offered. A failed write
  // adds nothing.
  if (count > 0) Written += uint64_t(count);
  return count;
}

std::optional<size_t> TLineEnd::OutputWaiting() const {
  // Read once, so that the comparison and the subtraction use the same count. With 1,200 written
  // and 1,000 taken, 200 wait. The comparison keeps the unsigned difference from wrapping.
  const uint64_t taken = Taken;
  return Written > taken ? size_t(Written - taken) : 0;
}

// The relay may take bytes meanwhile; what it took must be counted once, either as taken or as left.
void TLineEnd::ClearOutbound() {
  TDescriptorCom::ClearOutbound();
  // The first value differs from any real count, so the body runs at least once. It repeats until
  // the count was the same before and after the device was asked. With 1,000 taken and 24 left,
  // Written becomes 1,024 and 24 are waiting.
  for (uint64_t before = ~uint64_t{0}; before != Taken;) {
    before = Taken;
    int left = 0;
    if (ioctl(Master.Get(), FIONREAD, &left) != 0) left = 0;
    Written = before + uint64_t(std::max(left, 0));
  }
}

// The tally lies in mapped memory, which delete must not be given.
void TNoisyLine::TUnmap::operator()(TLineTally *tally) const { munmap(tally, sizeof(TLineTally)); }

TNoisyLine::TNoisyLine(const TLineModel &model) {
  // The mapping is shared, so the counts of the relay reach this process. A private one would
  // split into two copies at the first write after the fork.
  void *shared = mmap(nullptr, sizeof(TLineTally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  Tally.reset(new (shared) TLineTally{});
  TPseudoTerminal first, second;
  Relay = std::make_unique<TProcess>([&]() -> bool {
    // A master learns that its end has gone only when every descriptor of the slave is closed. The
    // copies held by the relay would keep both ways open for good.
    close(first.Slave.Get());
    close(second.Slave.Get());
    RunRelay(first.Master.Get(), second.Master.Get(), model, *Tally);
  });
  // Each end also gets its own master, which ClearOutbound asks for the bytes left after a flush.
  First = std::make_unique<TLineEnd>(std::move(first.Slave), std::move(first.Master), Tally->Taken[0]);
  Second = std::make_unique<TLineEnd>(std::move(second.Slave), std::move(second.Master), Tally->Taken[1]);
}
