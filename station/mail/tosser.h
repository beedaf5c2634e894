// The tosser: empties the packets of an inbound directory, or the bad-message base, into the message bases.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // A packet read to its end, which goes at the next commit.
  struct TTossed {
    std::string Path;
    std::string Origin;  // where it arrived; empty when the toss resumed it
    TTossMark Mark;
    uint32_t Messages;
  };

  void Resume(const std::string &path);
  // The packet has its bad name. It stays under that name, or is deleted with the next commit once its messages are
  // stored. `size` is what the throughput counts of it.
  void Toss(const std::string &path, const std::string &origin, TTossMark mark, uint32_t stored, uint64_t size);
  void NoteLeft(const std::string &path, const std::string &origin);
  bool PasswordMatches(const PACKET &packet, const ADDR &sender);
  std::optional<uint32_t> StoreMessages(PACKET &packet, const ADDR &sender, TTossMark &mark, uint32_t stored);
  bool BatchIsFull() const;
  // Of the messages gathered since the last commit, the packet being tossed has the first `stored` of its own.
  bool Commit(TTossMark &mark, uint32_t stored);
  // Commits what was gathered. The packets read to their end go, or stay when that failed.
  bool Settle();
  void Finish();
  std::string TakeSpareMark(const TTossMark &mark);

  TMailRun &Run;
  TNodes Nodes;
  TEchoImport EchoMail;
  TNetMailImport NetMail;
  uint64_t Bytes = 0;
  // The marks of packets that are done, for the next ones to take over: making a file anew costs more than the rest of
  // a small packet's toss, and deleting one that has reached the disk may wait for it.
  std::vector<std::string> SpareMarks;

  // Since the last commit.
  std::vector<TTossed> Tossed;
  uint32_t Gathered = 0;  // echomail messages
  size_t GatheredBytes = 0;
};
