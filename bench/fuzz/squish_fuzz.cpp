// A message base in the SQUISH format.
#include "bench/fuzz/base.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeBaseTarget(StorageSquish); }
