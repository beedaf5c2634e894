// One call, from the connection to the hang-up. The creator sets the first group of members, calls Run once, and
// reads `Remote`.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/status.h"

class TCom;
class TConfig;
class TDetect;
class TEMail;
class TEmbedded;
class TLanguage;
class TLibrary;
class TLog;
class TMenu;
class TMessage;
class TUser;

class TBbs {
 public:
  uint16_t Task = 1;
  uint16_t TimeLimitOverride = 0;  // minutes; takes the place of the time to the next event. 0 for none
  bool Local = false;              // at the console: nothing is detected, and the terminal has ANSI and colour
  bool CapitalizeNames = true;
  uint32_t Speed = 57600;
  TCom *Com = nullptr;  // these three are borrowed and must be set
  TLog *Log = nullptr;
  TConfig *Cfg = nullptr;
  TProgress *Progress = nullptr;  // the displays are borrowed and may be null
  TMailerStatus *MailerStatus = nullptr;
  TStatus *Status = nullptr;
  std::unique_ptr<TCom> LocalCom;  // mirrors the call, if set

  // What called: 0 nothing, 1 a person, 2 a mailer, 3 a mailer that left files, 4 a PPP peer.
  uint16_t Remote = 0;

  TBbs();
  ~TBbs();

  // Returns when the caller is gone or has to go; hanging up is left to the creator.
  void Run();
};
