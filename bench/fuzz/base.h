// A message base, which other programs write too: the pieces of an input are the files of a base in one format, which
// is read, changed and packed.
#pragma once

#include "bench/fuzz/harness.h"
#include "vesk_api/storage.h"

std::unique_ptr<TFuzzTarget> MakeBaseTarget(StorageCode format);
