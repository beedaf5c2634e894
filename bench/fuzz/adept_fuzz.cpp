// A message base in the ADEPT format.
#include "bench/fuzz/base.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeBaseTarget(StorageAdept); }
