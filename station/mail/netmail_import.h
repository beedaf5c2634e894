// Stores arriving netmail, whatever its destination: sending it on is the netmail export's work.
#pragma once

#include <memory>
#include <optional>
#include <unordered_set>

#include "mailstore/mailstore.h"
#include "station/mail/run.h"
#include "vesk_api/user.h"

class TNetMailImport {
 public:
  explicit TNetMailImport(TMailRun &run) : Run(run), Users(run.Cfg->UsersFile) {}

  // False, with a log line, when the message should have been stored and is not. `position` is its place in the packet.
  [[nodiscard]] bool Import(const TMailStore &message, uint32_t position);
  // As TEchoImport::Resume.
  void Resume(bool on) { Resuming = on; }

 private:
  bool HeldLately(const TMailStore &message);
  bool Store(const TMailStore &message, uint32_t position);
  bool CopyToUser(const TMailStore &message);

  TMailRun &Run;
  TUser Users;
  std::unique_ptr<TMailStore> NetMail;
  std::unique_ptr<TMailStore> EMail;
  bool Resuming = false;
  std::optional<std::unordered_set<uint32_t>> Lately;  // of the netmail base
};
