// A message base in the HUDSON format, whose files in one directory serve all its boards.
#include "bench/fuzz/base.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeBaseTarget(StorageHudson); }
