/*
 * Keeps the lines in memory beside the file and tracks in Exact whether the two still agree. The
 * constructor loads the file and compares; Forget changes memory alone and clears Exact when it
 * drops a line. Add then appends one line or falls back to Replace, which rewrites the whole file
 * and sets Exact again if that succeeds.
 */
#include "bbs/offline/dated_lines.h"

#include <algorithm>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

TDatedLines::TDatedLines(std::string path) : File(std::move(path)) {
  const auto bytes = ReadFile(File);
  if (!bytes) return;
  // Without any line feed rfind gives npos, and npos + 1 wraps to 0, so nothing is read.
  const std::string_view whole = std::string_view(*bytes).substr(0, bytes->rfind('\n') + 1);
  const time_t written = std::min(FileInfo(File).value_or(TFileInfo{}).Modified, Now());
  std::string text;
  for (const std::string_view line : SplitLines(whole)) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) continue;
    const size_t blank = trimmed.rfind(' ');
    const auto dated = blank != trimmed.npos ? ParseNumber(trimmed.substr(blank + 1)) : std::nullopt;
    if (dated) {
      Kept.push_back({std::string(Trim(trimmed.substr(0, blank))), static_cast<time_t>(*dated)});
    } else {
      Kept.push_back({std::string(trimmed), written, false});
    }
    text += Text(Kept.back());
  }
  // Blank lines, undated lines or a cut tail make the texts differ, so the next Add rewrites the
  // file instead of appending after them.
  Exact = text == *bytes;
}

bool TDatedLines::Outlived(time_t dated) { return dated < Now() - KeptDays * SecondsPerDay; }

std::string TDatedLines::Text(const TLine &line) {
  return Format("%s %lld\n", line.Entry, static_cast<long long>(line.Dated));
}

void TDatedLines::Forget(const std::function<bool(const TLine &)> &which) {
  if (std::erase_if(Kept, which) != 0) Exact = false;
}

bool TDatedLines::Replace(std::vector<TLine> lines) {
  Kept = std::move(lines);
  std::erase_if(Kept, [](const TLine &line) { return Outlived(line.Dated); });
  std::string text;
  for (const TLine &line : Kept) text += Text(line);
  Exact = ReplaceFile(File, text);
  return Exact;
}

bool TDatedLines::Add(std::string entry, size_t most) {
  const auto outlived = [](const TLine &line) { return Outlived(line.Dated); };
  if (!Exact || Kept.size() >= most || std::ranges::any_of(Kept, outlived)) {
    std::vector<TLine> lines = Kept;
    std::erase_if(lines, outlived);
    lines.push_back({std::move(entry), Now()});
    if (lines.size() > most) lines.erase(lines.begin(), lines.end() - static_cast<ptrdiff_t>(most));
    return Replace(std::move(lines));
  }
  Kept.push_back({std::move(entry), Now()});
  // A failed append may leave part of a line behind; with Exact false, the next Add rewrites the
  // file.
  Exact = AppendToFile(File, Text(Kept.back()));
  return Exact;
}
