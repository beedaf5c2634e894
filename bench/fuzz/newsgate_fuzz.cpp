// What the NNTP server answers to the news gateway.
#include "bench/fuzz/server.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeServerTarget(Client::NewsGateway); }
