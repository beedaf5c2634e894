// The tosser: empties the packets of an inbound directory, or the bad-message base, into the message bases.
#pragma once

#include <string>
#include <string_view>

#include "station/mail/echo_import.h"
#include "station/mail/netmail_import.h"
#include "station/mail/toss_mark.h"

// One object does one of the two, once.
class TTosser {
 public:
  explicit TTosser(TMailRun &run) : Run(run), Nodes(run.Cfg->Nodelist), EchoMail(run), NetMail(run) {}

  // The directory ends in its separator.
  void Import(const std::string &inbound);
  void ImportBad();

 private:
  void Resume(const std::string &path);
  // True when the packet has been deleted. `size` is what the throughput counts of it.
  bool Toss(const std::string &path, std::string_view name, TTossMark &mark, uint32_t stored, uint64_t size);
  bool PasswordMatches(const PACKET &packet, const ADDR &sender);
  bool StoreMessages(PACKET &packet, const ADDR &sender, TTossMark &mark, uint32_t stored);
  bool Commit(TTossMark &mark, uint32_t stored);
  void Finish();
  void KeepMark(TTossMark &mark);

  TMailRun &Run;
  TNodes Nodes;
  TEchoImport EchoMail;
  TNetMailImport NetMail;
  uint64_t Bytes = 0;
  std::string SpareMark;  // the mark of a packet that is done, for the next one to take over
};
