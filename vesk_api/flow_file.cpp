/*
 * Keeps lists of files to send, one path to a line, with an optional mark in front for what
 * happens after sending. ParseFlowLine takes a line apart and FlowLineText writes one.
 * AddToFlowFile and MergeFlowFile hold their locks from reading to writing, while FlowFileLists
 * takes none.
 */
#include "vesk_api/flow_file.h"

#include <algorithm>
#include <unordered_set>

#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr char DeleteMark = '^';
constexpr char TruncateMark = '#';
constexpr char SentMark = '~';
constexpr char NameMark = '!';
constexpr std::string_view LineEnd = "\r\n";

// A missing file counts as empty, but a failed read gives nothing, so callers stop before writing.
std::optional<std::string> ReadOrNone(std::string_view path) {
  return FileExists(path) ? ReadFile(path) : std::string();
}

std::unordered_set<std::string> ListedPaths(std::string_view text) {
  std::unordered_set<std::string> paths;
  for (const std::string_view line : SplitLines(text)) paths.insert(ParseFlowLine(line).Path);
  return paths;
}

// A relative name must not be mistaken for a mark.
std::string WrittenPath(std::string_view path) {
  const bool marked = path.starts_with(DeleteMark) || path.starts_with(TruncateMark) || path.starts_with(SentMark);
  return (marked ? "./" : "") + AdjustPath(path);
}

}  // namespace

TFlowLine ParseFlowLine(std::string_view line) {
  TFlowLine parsed;
  line = TrimRight(line, LineEnd);
  if (line.starts_with(DeleteMark)) parsed.After = AfterSending::Delete;
  if (line.starts_with(TruncateMark)) parsed.After = AfterSending::Truncate;
  if (parsed.After != AfterSending::Keep) line.remove_prefix(1);
  // A sent line yields an empty Path, so its file can be listed again.
  if (line.starts_with(SentMark)) return {};

  parsed.Path = AdjustPath(line);
  // "^a.zip!b.zip" gives Path "a.zip" and Name "b.zip", unless a file called "a.zip!b.zip" exists.
  if (const size_t mark = line.rfind(NameMark); mark != line.npos && !FileExists(parsed.Path)) {
    parsed.Name = line.substr(mark + 1);
    parsed.Path.resize(mark);
  }
  if (parsed.Name.empty()) parsed.Name = parsed.Path.substr(parsed.Path.find_last_of("/:") + 1);
  return parsed;
}

std::string FlowLineText(const TFlowLine &line) {
  std::string text;
  if (line.After == AfterSending::Delete) text += DeleteMark;
  if (line.After == AfterSending::Truncate) text += TruncateMark;
  return text + WrittenPath(line.Path);
}

bool FlowFileLists(std::string_view flowFile, std::string_view path) {
  return ListedPaths(ReadFile(flowFile).value_or("")).contains(WrittenPath(path));
}

bool AddToFlowFile(std::string_view flowFile, const std::vector<TFlowLine> &lines) {
  if (std::ranges::any_of(lines, [](const TFlowLine &line) { return line.Path.empty() || HasControls(line.Path); })) {
    return false;
  }
  const TFileLock lock(flowFile);
  const auto text = lock ? ReadOrNone(flowFile) : std::nullopt;
  if (!text) return false;

  auto listed = ListedPaths(*text);
  std::string added;
  for (const TFlowLine &line : lines) {
    // Inserting also catches repeats within `lines`. Only paths count: one listed under another
    // mark is not added again.
    if (listed.insert(WrittenPath(line.Path)).second) added.append(FlowLineText(line)).append(LineEnd);
  }
  // Otherwise the first new path would run on from an unfinished last line.
  if (!added.empty() && !text->empty() && !text->ends_with('\n')) added.insert(0, LineEnd);
  return AppendToFile(flowFile, added);
}

bool MergeFlowFile(std::string_view from, std::string_view to) {
  if (from == to) return true;
  // Locking in path order keeps two opposite merges from each waiting for the other.
  const TFileLock first(std::min(from, to));
  const TFileLock second(std::max(from, to));
  const auto moved = first && second ? ReadFile(from) : std::nullopt;
  const auto present = ReadOrNone(to);
  if (!moved || !present) return false;

  std::string merged;
  std::unordered_set<std::string_view> seen;
  for (const std::string_view line : SplitLines(*moved)) {
    seen.insert(line);
    merged.append(line).append(LineEnd);
  }
  for (const std::string_view line : SplitLines(*present)) {
    if (seen.insert(line).second) merged.append(line).append(LineEnd);
  }
  // `from` goes only once `to` is written, so a failure loses no lines.
  return ReplaceFile(to, merged) && RemoveFile(from);
}
