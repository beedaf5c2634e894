// A slow, distant and noisy line between two pseudo-terminals, for transfers to be measured on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "tests/support/channels.h"
#include "tests/support/process.h"

struct TLineModel {
  uint32_t BitsPerSecond = 115'200;  // ten bits a byte, as on a serial line
  int64_t RoundTripMilliseconds = 200;
  uint64_t DamageOneByteIn = 100'000;  // 0: none
  uint32_t Seed = 1;                   // the same seed damages the same bytes
};

// What the relay has taken from each end, in memory that the relay and the ends share.
struct TLineTally {
  std::atomic<uint64_t> Taken[2];
};

// An end tells what waits in its device, as a serial device does and a pseudo-terminal does not: what it wrote, less
// what the relay has taken and what a flush dropped.
class TLineEnd : public TDescriptorCom {
 public:
  TLineEnd(TDescriptor slave, TDescriptor master, const std::atomic<uint64_t> &taken);

  [[nodiscard]] std::optional<size_t> OutputWaiting() const override;
  void ClearOutbound() override;

 protected:
  ssize_t Write(std::string_view bytes) override;

 private:
  TDescriptor Master;  // asked what a flush left: it drops only what has not reached the master's side
  const std::atomic<uint64_t> &Taken;
  uint64_t Written = 0;  // since the last flush, and what was left waiting then
};

// Each end is the slave of its own pseudo-terminal, as a serial device would be; a relay process holds both masters.
// It takes from each end only as fast as the line carries, so that what waits lies in the end's device, delivers
// after half the round trip, and damages bytes at random places fixed by the seed. It ends with the object.
class TNoisyLine {
 public:
  explicit TNoisyLine(const TLineModel &model);

  std::unique_ptr<TLineEnd> First, Second;

 private:
  struct TUnmap {
    void operator()(TLineTally *tally) const;
  };
  std::unique_ptr<TLineTally, TUnmap> Tally;
  std::unique_ptr<TProcess> Relay;
};
