// A message base in the JAM format.
#include "bench/fuzz/base.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeBaseTarget(StorageJam); }
