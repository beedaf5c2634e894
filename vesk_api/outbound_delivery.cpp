// TOutbound: what happens in the tree when files are delivered.
#include "vesk_api/outbound.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

AfterSending Disposal(const OUTFILE &file) {
  if (file.TruncateAfter) return AfterSending::Truncate;
  return file.DeleteAfter ? AfterSending::Delete : AfterSending::Keep;
}

}  // namespace

bool TOutbound::BeginSend() {
  Sending.reset();
  TEntry *entry = Entries.Value();
  if (!entry) return false;
  OUTFILE &file = entry->File;
  if (file.Poll) return true;
  if (!IsRegularFile(file.Complete)) return false;
  // A file that stays may go to several systems at once.
  if (Disposal(file) != AfterSending::Keep && !Sending.emplace(Claim(file.Complete))) return false;

  const auto state = FileInfo(file.Complete);
  const bool sentByAnotherLine = state && file.TruncateAfter && state->Size == 0 && file.Size != 0;
  if (!state || sentByAnotherLine) return false;
  TotalBytes += state->Size - file.Size;
  NodeFor(file).Bytes += state->Size - file.Size;
  Size = file.Size = state->Size;
  entry->State = state;
  return true;
}

void TOutbound::Skip() {
  const TEntry *entry = Entries.Value();
  if (!entry) return;
  // The line of a file that is gone would stay behind as a poll.
  if (!entry->File.Poll && !FileExists(entry->File.Complete)) return Remove();
  DropCurrent();
}

void TOutbound::Remove() {
  if (Entries.Empty()) return;
  const TEntry entry = *Entries.Value();
  const bool finished = Finish(entry);
  const auto leftAs = FileInfo(entry.File.Complete);
  DropCurrent();
  if (entry.Flow.empty()) return;

  TFlow &flow = Flows[entry.Flow];
  if (finished && !entry.Line.empty()) flow.Sent[entry.Line] = leftAs;
  flow.Unsettled = true;
  // Rewriting the flow file after each of its lines would be quadratic. A failure is tried again by Update.
  if (--flow.Waiting == 0) Settle(entry.Flow, flow);
}

// False when the file is no longer what was sent.
bool TOutbound::Finish(const TEntry &entry) const {
  const OUTFILE &file = entry.File;
  if (file.Poll || !FileExists(file.Complete)) return true;
  if (Disposal(file) == AfterSending::Keep) return FileInfo(file.Complete) == entry.State;

  const TFileLock claim = Claim(file.Complete);
  if (!claim || FileInfo(file.Complete) != entry.State) return false;
  if (file.DeleteAfter) {
    RemoveFile(file.Complete);
  } else if (TFile bundle; bundle.Open(file.Complete, FileMode::Update)) {
    (void)bundle.Truncate(0);
  }
  return true;
}

bool TOutbound::Update() {
  Sending.reset();
  const bool written = WriteNewLines();
  return SettleAll() && written;
}

bool TOutbound::WriteNewLines() {
  std::map<std::string, std::vector<TEntry *>> byFlow;
  for (TEntry &entry : Entries) {
    if (entry.Unwritten) byFlow[entry.Flow].push_back(&entry);
  }

  bool allWritten = true;
  for (const auto &[path, entries] : byFlow) {
    std::vector<TFlowLine> lines;
    for (TEntry *entry : entries) {
      if (entry->File.Poll) continue;
      lines.push_back({.Path = entry->File.Complete, .After = Disposal(entry->File)});
      entry->Line = FlowLineText(lines.back());
    }
    const bool written = AddToFlowFile(path, lines);
    for (TEntry *entry : entries) entry->Unwritten = !written;
    allWritten = allWritten && written;
  }
  return allWritten;
}

bool TOutbound::SettleAll() {
  bool settled = true;
  for (auto &[path, flow] : Flows) {
    if (flow.Unsettled && !Settle(path, flow)) settled = false;
  }
  return settled;
}

// Whether there is no such file and nobody is making it.
bool TOutbound::IsAbandoned(std::string_view path) const {
  if (path.empty() || !IsDirectory(DirectoryOf(path))) return true;
  const TFileLock claim = Claim(path);
  return claim && !IsRegularFile(path);
}

bool TOutbound::Settle(const std::string &path, TFlow &flow) const {
  const TFileLock lock(path);
  if (!lock) return false;
  const auto text = ReadFile(path);
  if (!text) return !FileExists(path);

  std::string kept;
  bool needed = false;
  for (const std::string_view line : SplitLines(*text)) {
    const std::string file = ParseFlowLine(line).Path;
    // A file that has changed since it was delivered was queued anew under the same line.
    if (const auto sent = flow.Sent.find(std::string(line)); sent != flow.Sent.end()) {
      const auto state = FileInfo(file);
      if (state ? state == sent->second : IsAbandoned(file)) continue;
    }
    kept.append(line).append("\r\n");
    needed = needed || !flow.Dead.contains(std::string(line)) || !IsAbandoned(file);
  }

  if (!(needed ? kept == *text || ReplaceFile(path, kept) : RemoveFile(path))) return false;
  if (!needed) RemoveAttemptFiles(flow.Address);
  flow.Sent.clear();
  flow.Unsettled = false;
  return true;
}
