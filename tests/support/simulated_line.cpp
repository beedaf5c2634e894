/*
 * Runs the two sides in two threads, of which only the one whose turn it is proceeds. Every wait
 * ends in Sleep, which moves the clock on or first lets the other side run. Carry puts faults into
 * the bytes and dates them, and Fetch delivers them when due. The shared state needs no lock
 * beyond the one for the turn, since a side touches it only during its own.
 */
#include "tests/support/simulated_line.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int64_t Latency = 100;  // milliseconds
constexpr size_t BytesPerMillisecond = 10;

}  // namespace

class TSimulatedLine::TEnd : public TCom {
 public:
  TEnd(TSimulatedLine &line, int side) : Line(line), Own(line.Parties[side]), Other(line.Parties[1 - side]) {}

 protected:
  // Bytes still under way keep the carrier up, so the last words of a side that has hung up can be
  // read.
  bool Connected() override { return !Own.Incoming.empty() || (!Other.Finished && Line.Carried < Line.CutAfter); }

  void Fetch() override {
    for (; !Own.Incoming.empty() && Own.Incoming.front().Due <= Line.Elapsed; Own.Incoming.pop_front()) {
      Hold(Own.Incoming.front().Bytes);
    }
  }

  void Transmit(std::string_view bytes) override {
    Line.Carry(bytes, Other);
    // Sending costs time as well: 1024 bytes take 1 + 1024 / 10 = 103 milliseconds.
    Line.Sleep(static_cast<int64_t>(1 + bytes.size() / BytesPerMillisecond));
  }

 private:
  TSimulatedLine &Line;
  TParty &Own;
  TParty &Other;
};

void TSimulatedLine::Run(const Side &first, const Side &second) {
  UseClock(this);
  std::thread other([&] { Play(1, second); });
  Play(0, first);
  other.join();
  UseClock(nullptr);
}

void TSimulatedLine::Play(int side, const Side &body) {
  AwaitTurn(side);
  TEnd end(*this, side);
  body(end);
  Parties[side].Finished = true;
  if (!Parties[1 - side].Finished) HandOver();
}

int TSimulatedLine::Poll(std::span<pollfd> /*descriptors*/, int milliseconds) {
  // At least 1 millisecond, or a side that polls without waiting would stop the clock for both.
  Sleep(std::max(milliseconds, 1));
  return 0;
}

void TSimulatedLine::Sleep(int64_t milliseconds) {
  const int side = Turn;
  const TParty &other = Parties[1 - side];
  const int64_t wake = Parties[side].Wake = Elapsed + milliseconds;
  // The side that wakes first goes first. At 1000, a sleep of 50 wakes at 1050; if the other wakes
  // at 1020, it gets the turn and sets the clock to 1020.
  if (!other.Finished && other.Wake <= wake) {
    HandOver();
    AwaitTurn(side);
  }
  Elapsed = std::max(Elapsed, wake);
}

void TSimulatedLine::HandOver() {
  const std::lock_guard lock(Mutex);
  Turn = 1 - Turn;
  TurnChanged.notify_all();
}

void TSimulatedLine::AwaitTurn(int side) {
  std::unique_lock lock(Mutex);
  TurnChanged.wait(lock, [&] { return Turn == side; });
}

void TSimulatedLine::Carry(std::string_view bytes, TParty &to) {
  TBurst burst{Elapsed + Latency, {}};
  if (Happens(DelayOneIn)) burst.Due += static_cast<int64_t>(Random() % (LongestDelay * 10));
  for (char byte : bytes.substr(0, CutAfter - Carried)) {
    // Dropped bytes count too, so losses do not put off the cut.
    ++Carried;
    if (Happens(FlipOneIn)) byte = static_cast<char>(byte ^ 1 << Random() % 8);
    if (!Happens(DropOneIn)) burst.Bytes += byte;
  }
  if (!burst.Bytes.empty()) to.Incoming.push_back(std::move(burst));
}
