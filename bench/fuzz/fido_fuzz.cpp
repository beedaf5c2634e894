// A message base in the FIDO format, a directory with a file to each message.
#include "bench/fuzz/base.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeBaseTarget(StorageFido); }
