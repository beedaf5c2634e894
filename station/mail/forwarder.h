// Sends one echomail message to those links of its area that have not seen it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "station/mail/pending.h"
#include "station/mail/run.h"

class TEchoForwarder {
 public:
  explicit TEchoForwarder(const TMailRun &run) : Run(run), Pending(*run.Cfg), Nodes(run.Cfg->Nodelist) {}

  // The number of copies accepted; nothing, and a log line, when a link could not be served. The loaded message is
  // changed on the way. `position` is only for the list window.
  std::optional<size_t> ExportEchoMail(TMailStore &message, uint32_t position, const MESSAGE &area,
                                       const TLinks &links);
  // Whether the copies accepted since the last Flush are written. Logs when they are not.
  [[nodiscard]] bool Flush();
  // As TPendingPackets::LookBack.
  void LookBack(size_t count) { Pending.LookBack(count); }

 private:
  bool Wants(const TLink &link, const TMailStore &message);
  void Show(uint32_t position, const MESSAGE &area) const;

  const TMailRun &Run;
  TPendingPackets Pending;
  TNodes Nodes;
  TEchoTrail Trail;
  std::vector<const TLink *> Receivers;
};
