// What every object that deals with the caller borrows from the session.
#pragma once

#include <cstdint>

class TConfig;
class TEmbedded;
class TLanguage;
class TLog;
class TProgress;
class TUser;

// A feature derives from it, takes one in its constructor, and hands `*this` to the editors and lists that it creates.
// Only `Progress` may be null.
struct TSessionContext {
  TEmbedded *Embedded = nullptr;
  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;
  TUser *User = nullptr;
  TLanguage *Language = nullptr;
  TProgress *Progress = nullptr;
  uint16_t Task = 1;       // the line
  uint32_t Speed = 57600;  // bits per second
};
