// A telephone line with faults between two protocol engines, in simulated time.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "comm/com.h"
#include "vesk_api/support/clock.h"

// The two sides take turns and the clock moves only while both wait, so a run is quick and always the same.
class TSimulatedLine : private TClock {
 public:
  using Side = std::function<void(TCom &)>;

  // Each "one in" is a chance, and 0 means never.
  unsigned FlipOneIn = 0;      // bytes
  unsigned DropOneIn = 0;      // bytes
  unsigned DelayOneIn = 0;     // writes, which hold up all that follows them
  int64_t LongestDelay = 0;    // hundredths of a second
  size_t CutAfter = SIZE_MAX;  // bytes of both sides together, after which the carrier is gone

  size_t Carried = 0;

  static constexpr time_t WallStart = 1'790'000'000;  // the time of day when a run begins, in September 2026

  explicit TSimulatedLine(unsigned seed = 1) : Random(seed) {}

  // Runs both sides to their ends. One that returns hangs up. Call it once.
  void Run(const Side &first, const Side &second);

 private:
  class TEnd;
  struct TBurst {
    int64_t Due;
    std::string Bytes;
  };
  struct TParty {
    std::deque<TBurst> Incoming;
    int64_t Wake = 0;
    bool Finished = false;
  };

  int64_t Milliseconds() override { return Elapsed; }
  // What the engines send can hold the time of day, and its bytes change where the faults fall.
  time_t WallTime() override { return WallStart + Elapsed / 1000; }
  int Poll(std::span<pollfd> descriptors, int milliseconds) override;

  void Play(int side, const Side &body);
  void Sleep(int64_t milliseconds);
  void HandOver();
  void AwaitTurn(int side);
  void Carry(std::string_view bytes, TParty &to);
  bool Happens(unsigned oneIn) { return oneIn != 0 && Random() % oneIn == 0; }

  std::mt19937 Random;
  std::array<TParty, 2> Parties;
  int64_t Elapsed = 1000;
  int Turn = 0;
  std::mutex Mutex;
  std::condition_variable TurnChanged;
};
