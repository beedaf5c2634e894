// File echoes: files that arrive with a TIC file are checked, filed and passed on to the other links.
#pragma once

#include <string>

class TConfig;
class TLog;
class TPMList;

class TTicProcessor {
 public:
  std::string Inbound;
  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;      // may be null
  TPMList *List = nullptr;  // may be null

  // Handles every TIC of Inbound once, oldest first. A refused one is renamed to ".bad", and its file stays.
  void Import();
};
