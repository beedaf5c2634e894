// Transfers by a program of the sysop's, which is told of the files on its command line or in a list file, and tells
// of its results in a log file.
#include "bbs/transfer/transfer.h"
#include "vesk_api/protocol.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

// Works on a copy, so the protocol's own template keeps its macros for the next use.
std::string Expanded(std::string_view text, std::string_view macro, std::string_view value) {
  std::string result(text);
  strsrep(result, macro, value);
  return result;
}

// Leaves `protocols` standing on the match, and the caller reads the commands and file names from
// there. Keys are compared without regard to case.
bool FindProtocol(TProtocol &protocols, std::string_view key, bool needsBatch) {
  for (bool found = protocols.First(); found; found = protocols.Next()) {
    if (protocols.Active && EqualsNoCase(protocols.Key, key) && (protocols.Batch || !needsBatch)) return true;
  }
  return false;
}

// Steps through the whole queue, so the current entry is another one afterwards.
std::string ListOf(TFileQueue &queue, std::string_view lineTemplate) {
  std::string list;
  for (bool found = queue.First(); found; found = queue.Next()) list += Expanded(lineTemplate, "%1", queue.Path) + '\n';
  return list;
}

// Makes the entry of that path or name the current one.
bool FindEntry(TFileQueue &queue, std::string_view file) {
  // An empty name matches nothing; otherwise a log line without a file name could hit an entry
  // whose `Name` is empty.
  for (bool found = !file.empty() && queue.First(); found; found = queue.Next()) {
    if (EqualsNoCase(queue.Path, file) || EqualsNoCase(queue.Name, file)) return true;
  }
  return false;
}

}  // namespace

// With two or more files queued, only a batch protocol will do. The task number replaces %k in the
// names of the log and list files, which keeps lines that run at the same time apart.
void TTransfer::RunExternalProtocol(Direction direction, std::string_view key, TProtocol *protocols) {
  if (protocols == nullptr || !FindProtocol(*protocols, key, Queue.Count() > 1)) return;
  const std::string task = std::to_string(Task);
  const std::string logFile = Expanded(protocols->LogFile, "%k", task);
  const std::string listFile = Expanded(protocols->ListFile, "%k", task);
  // A log left from an earlier run would otherwise be read below as the result of this one.
  if (!logFile.empty()) RemoveFile(logFile);
  if (!listFile.empty() && !ReplaceFile(listFile, ListOf(Queue, protocols->DownloadString))) {
    Log->Write("!Can't create %s", listFile);
    return;
  }

  if (direction == Direction::Download) {
    const auto optionalPath = [](std::string_view macro, const std::string &path) {
      return path.empty() ? TMacro::Paths(macro, {}) : TMacro::Path(macro, path);
    };
    const std::string command =
        BuildCommand(protocols->DownloadCmd,
                     {TMacro::Word("%k", task), TMacro::Word("%P", Device), TMacro::Word("%b", std::to_string(Speed)),
                      optionalPath("%1", Queue.First() ? Queue.Path : ""), optionalPath("%2", listFile)},
                     Occurrences::First);
    Log->Write(":Running %s", command);
    // Bytes still held here must go out before the program starts to use the line itself.
    if (Com != nullptr) Com->UnbufferBytes();
    RunExternal(command);
    Log->Write(":Returned from external protocol");
  }

  if (!listFile.empty()) RemoveFile(listFile);
  if (logFile.empty()) return;
  // A program that wrote no log counts as one that reported nothing: no entry is marked as sent.
  ReadProtocolLog(*protocols, ReadFile(logFile).value_or(""));
  RemoveFile(logFile);
}

void TTransfer::ReadProtocolLog(const TProtocol &protocol, std::string_view text) {
  uint32_t rate = 0;
  for (const std::string_view line : SplitLines(text)) {
    const auto words = SplitWords(line, " ");
    // The protocol counts words from 1. A number of 0, or one past the end of the line, gives an
    // empty word instead of reading outside the list.
    const auto word = [&](size_t number) { return number >= 1 && number <= words.size() ? words[number - 1] : ""; };
    if (words.empty() || protocol.DownloadKeyword != words[0]) continue;
    // The rate carries over: a line that gives none is logged with the rate of the last line that
    // did.
    if (!word(protocol.CpsWord).empty()) rate = Saturate<uint32_t>(LeadingNumber(word(protocol.CpsWord)));
    if (!FindEntry(Queue, word(protocol.FilenameWord))) continue;
    LogRate(rate, Queue.Size);
    Log->Write("+Sent-%s %s", protocol.Key, ToUpper(Queue.Path));
    Queue.Sent = true;
    // `FindEntry` has made the reported file the current entry, so this writes the mark back to
    // that one.
    Queue.Update();
  }
}
