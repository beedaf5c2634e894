// A slow, distant and noisy line between two pseudo-terminals, for transfers to be measured on.
#pragma once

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

// Each end is the slave of its own pseudo-terminal, as a serial device would be; a relay process holds both masters.
// It takes from each end only as fast as the line carries, so that what waits lies in the end's device, delivers
// after half the round trip, and damages bytes at random places fixed by the seed. It ends with the object.
class TNoisyLine {
 public:
  explicit TNoisyLine(const TLineModel &model);

  std::unique_ptr<TDescriptorCom> First, Second;

 private:
  std::unique_ptr<TProcess> Relay;
};
