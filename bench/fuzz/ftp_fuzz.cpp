// What an FTP server answers to a caller's client, and what comes over its data connections.
#include "bench/fuzz/server.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeServerTarget(Client::Ftp); }
