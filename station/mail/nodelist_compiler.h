// Brings the nodelists up to date and writes their index, nodes.idx.
#pragma once

class TConfig;
class TLog;
class TStatus;

// Without `force` the index is written only when it is missing or older than a list. `log` and `status` may be null.
void CompileNodelist(const TConfig &config, TLog *log, TStatus *status, bool force);

// The same with the station's configuration and log, and its status lines when it has a console.
void CompileNodelist(bool force);
