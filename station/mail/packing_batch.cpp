/*
 * Runs several archivers side by side and makes the log read as if they had run in turn. Add
 * starts a job, Complete settles one that has ended, and Finish waits for the rest, cleans up
 * after failures and empties the batch. Jobs keeps the order: a note made through Deferred goes
 * straight to the log or waits for its place, and Reported marks how far the writing has come.
 */
#include "station/mail/packing_batch.h"

#include <algorithm>

#include "vesk_api/support/text.h"

namespace {

// What sessions of other lines may make in the outbound meanwhile: flow files, netmail packets and busy flags.
bool IsSessionFile(std::string_view name) {
  const std::string extension = ToLower(ExtensionOf(name));
  return extension.size() == 4 && (extension.ends_with("lo") || extension.ends_with("ut") || extension.ends_with("sy"));
}

}  // namespace

TPackingBatch::TPackingBatch(const TMailRun &run) : Real(run), Deferred(run), Limit(ProcessorCount()) {
  if (Deferred.Log) Deferred.Log = &Queue;
}

// A job stays in Jobs until Finish, so this holds for bundles that are already packed as well.
bool TPackingBatch::Has(const ADDR &address) const {
  return std::ranges::any_of(Jobs, [&](const TJob &job) { return SameAddress(job.Bundle->Receiver(), address); });
}

bool TPackingBatch::Has(std::string_view bundlePath) const {
  return std::ranges::any_of(Jobs, [&](const TJob &job) { return job.Bundle->Path() == bundlePath; });
}

void TPackingBatch::Add(std::unique_ptr<TOutboundBundle> bundle, std::vector<std::string> packets,
                        std::function<void()> failed) {
  if (Group.Running() >= Limit) {
    if (const auto ended = Group.WaitForOne()) Complete(*ended);
  }
  TJob &job = Jobs.emplace_back(TJob{.Bundle = std::move(bundle),
                                     .Packets = std::move(packets),
                                     .Failed = std::move(failed),
                                     .NotesBefore = std::exchange(Pending, {})});
  const std::string &path = job.Bundle->Path();
  job.Before = FileInfo(path);
  const std::string directory(DirectoryOf(path));
  // Listed once for a directory, before the batch starts an archiver there. A later list could
  // hold scratch files of those still running, and RemoveLeftovers would then keep them.
  if (!NamesBefore.contains(directory)) NamesBefore[directory] = ListDirectory(directory);

  TPacker packer(Real.Cfg->SystemPath);
  if (job.Bundle->ChooseCompressor(packer)) job.Number = packer.StartPackFiles(path, job.Packets, Group);
  job.CommandLine = packer.CommandLine;
  // A job that did not start has no number, so Complete cannot match it, and Finish reports it.
  if (!job.Number) job.State = TState::Failed;
}

// An archiver that reports success and leaves the bundle as it was has stored nothing.
void TPackingBatch::Complete(const TExternalCommands::TEnded &ended) {
  const auto job = std::ranges::find(Jobs, std::optional(ended.Number), &TJob::Number);
  if (job == Jobs.end()) return;
  if (ended.Status != 0 || FileInfo(job->Bundle->Path()) == job->Before) {
    job->State = TState::Failed;
    return;
  }
  job->State = TState::Packed;
  for (const std::string &packet : job->Packets) RemoveFile(packet);
  ReportPacked();
}

void TPackingBatch::Noted(const std::string &note) {
  if (Reporting || Reported == Jobs.size()) {
    Write(note);
  } else {
    Pending.push_back(note);
  }
}

void TPackingBatch::Write(std::string_view note) const { Real.Note("%s", note); }

void TPackingBatch::WritePending() {
  for (const std::string &note : std::exchange(Pending, {})) Write(note);
}

// If the second of three jobs ends first, nothing is written yet; when the first ends, the notes
// of both go out. A failed job stops the loop until Finish, and later notes wait behind it.
void TPackingBatch::ReportPacked() {
  for (; Reported < Jobs.size() && Jobs[Reported].State == TState::Packed; Reported++) {
    for (const std::string &note : Jobs[Reported].NotesBefore) Write(note);
  }
  if (Reported < Jobs.size()) return;
  WritePending();
}

void TPackingBatch::Finish() {
  while (const auto ended = Group.WaitForOne()) Complete(*ended);
  // A `failed` callback may note something through Run(), and this puts it right behind the error
  // it belongs to.
  Reporting = true;
  std::set<std::string> swept;
  for (; Reported < Jobs.size(); Reported++) Report(Jobs[Reported], swept);
  WritePending();
  Reporting = false;
  Jobs.clear();
  Reported = 0;
  NamesBefore.clear();
}

void TPackingBatch::Report(TJob &job, std::set<std::string> &swept) {
  for (const std::string &note : job.NotesBefore) Write(note);
  if (job.State != TState::Failed) return;
  Real.Note("!Return error: %s", job.CommandLine);
  const std::string directory(DirectoryOf(job.Bundle->Path()));
  if (swept.insert(directory).second) RemoveLeftovers(directory);
  if (job.Failed) job.Failed();
}

// A failing archiver may leave its scratch file, or a bundle that was not there, and either could be sent. Every
// other new file is ours or a session's.
void TPackingBatch::RemoveLeftovers(const std::string &directory) const {
  std::set<std::string> ours;
  for (const TJob &job : Jobs) {
    ours.insert(job.Packets.begin(), job.Packets.end());
    // A new bundle whose archiver failed is not ours, so the loop below removes it. One that was
    // there before stays, as it may hold earlier mail.
    if (job.State == TState::Packed || job.Before) ours.insert(job.Bundle->Path());
  }
  const std::vector<std::string> &namesBefore = NamesBefore.at(directory);
  for (const std::string &name : ListDirectory(directory)) {
    const std::string path = JoinPath(directory, name);
    if (std::ranges::find(namesBefore, name) != namesBefore.end() || IsSessionFile(name) || ours.contains(path)) {
      continue;
    }
    if (IsRegularFile(path) && RemoveFile(path)) Real.Note(":Removed %s, which the archiver left", path);
  }
}
