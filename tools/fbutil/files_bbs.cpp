#include "tools/fbutil/files_bbs.h"

#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view ContinuationSymbols = ">+|";

// The first word, or all up to the download count when that names a file with blanks in its name.
std::string_view TakeName(std::string_view &line, const TFileDirectory &directory) {
  for (size_t count = line.find(" ("); count != line.npos; count = line.find(" (", count + 1)) {
    const std::string_view name = TrimRight(line.substr(0, count), Blanks);
    if (!directory.Find(name)) continue;
    line.remove_prefix(count);
    return name;
  }
  return TakeWord(line, Blanks);
}

std::optional<TFileEntry> ParseFileLine(std::string_view line, const TFileDirectory &directory) {
  const std::string_view name = TakeName(line, directory);
  const auto path = directory.Find(name);
  auto entry = path ? TFileEntry::ForFile(name, *path) : std::nullopt;
  if (entry) entry->TakeListText(line);
  return entry;
}

}  // namespace

std::string FilesBbsLines(const TFileEntry &file, TContinuation continuation) {
  std::string lines = Format("%-12s (%3lu) ", file.Name, file.DlTimes);
  for (const std::string &line : file.Description) {
    if (lines.ends_with('\n')) lines.append(continuation.Column, ' ').push_back(continuation.Symbol);
    lines.append(line).push_back('\n');
  }
  return file.Description.Empty() ? lines + '\n' : lines;
}

std::vector<TFileEntry> ParseFilesBbs(std::string_view list, const TFileDirectory &directory) {
  std::vector<TFileEntry> entries;
  bool describing = false;  // the last entry
  for (const std::string_view line : SplitLines(list)) {
    const std::string_view text = TrimLeft(line, Blanks).substr(0, LongestListLine);
    const bool indented = line.find_first_of(Blanks) == 0;
    // A file's name may begin with a continuation symbol too.
    if (auto entry = indented || text.empty() ? std::nullopt : ParseFileLine(text, directory)) {
      entries.push_back(std::move(*entry));
      describing = true;
    } else if (text.find_first_of(ContinuationSymbols) == 0) {
      if (describing) entries.back().Description.Add(text.substr(1));
    } else if (!indented) {
      describing = false;
    }
  }
  return entries;
}
