// What an IRC server answers to a caller's client.
#include "bench/fuzz/server.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeServerTarget(Client::Irc); }
