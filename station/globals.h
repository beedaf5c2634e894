// What lives for the whole run of the station. The pointers only borrow: `RunStation` owns the objects, and a test may
// point them at its own.
#pragma once

class TConfig;
class TEvents;
class TLog;
class TOutbound;

inline TConfig *Cfg = nullptr;
inline TLog *Log = nullptr;
inline TEvents *Events = nullptr;
inline TOutbound *Outbound = nullptr;

// No console windows and no operator keys.
inline bool Daemon = false;
