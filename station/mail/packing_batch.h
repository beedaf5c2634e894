// Bundles that are packed at the same time, each by an archiver of its own, and no more at once than there are
// processors. The pack step writes its log lines through Run(), and they reach the log in the order that packing one
// bundle after another gives them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "station/mail/outbound_bundle.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/shell.h"

class TPackingBatch {
 public:
  explicit TPackingBatch(const TMailRun &run);
  TPackingBatch(const TPackingBatch &) = delete;
  TPackingBatch &operator=(const TPackingBatch &) = delete;
  ~TPackingBatch() { Finish(); }

  // The run whose notes keep their place among those of the packing.
  const TMailRun &Run() const { return Deferred; }

  // Whether the batch has a bundle for the system. Another one for it must wait for Finish, as it would be the same.
  bool Has(const ADDR &address) const;
  bool Has(std::string_view bundlePath) const;
  // Starts packing the files into the bundle, which lives until it is packed. Packed files are deleted. When the
  // archiver fails ("!Return error"), the files stay, and Finish calls `failed` once it has taken away what the
  // failing archivers left beside their bundles: until all have ended, that cannot be told from another one's scratch
  // file.
  void Add(std::unique_ptr<TOutboundBundle> bundle, std::vector<std::string> packets, std::function<void()> failed);
  // Waits for every archiver, completes every bundle and writes every note. The batch is empty afterwards.
  void Finish();

 private:
  enum class TState { Running, Packed, Failed };

  struct TJob {
    std::unique_ptr<TOutboundBundle> Bundle;
    std::vector<std::string> Packets;
    std::function<void()> Failed;
    std::vector<std::string> NotesBefore;  // written since the bundle before
    std::optional<TFileInfo> Before;       // the bundle as the archiver found it
    std::string CommandLine;
    std::optional<size_t> Number;  // in the command group
    TState State = TState::Running;
  };

  // Holds what is noted while a bundle before it is not yet reported.
  class TNoteQueue : public TLog {
   public:
    explicit TNoteQueue(TPackingBatch &batch) : Batch(batch) {}

   protected:
    void Written() override { Batch.Noted(Message); }

   private:
    TPackingBatch &Batch;
  };

  void Noted(const std::string &note);
  void Write(std::string_view note) const;
  // Writes the notes that came since the last job.
  void WritePending();
  void Complete(const TExternalCommands::TEnded &ended);
  // Writes the notes of the packed bundles that follow those written already.
  void ReportPacked();
  void Report(TJob &job, std::set<std::string> &swept);
  void RemoveLeftovers(const std::string &directory) const;

  const TMailRun &Real;
  TNoteQueue Queue{*this};
  TMailRun Deferred;
  TExternalCommands Group;
  const size_t Limit;
  std::vector<TJob> Jobs;
  size_t Reported = 0;                                          // the jobs whose notes are written
  bool Reporting = false;                                       // notes go straight to the log
  std::vector<std::string> Pending;                             // noted since the last job
  std::map<std::string, std::vector<std::string>> NamesBefore;  // of each directory, before its first archiver
};
