// What the NNTP server answers to a member who reads a newsgroup.
#include "bench/fuzz/server.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeServerTarget(Client::NewsReader); }
