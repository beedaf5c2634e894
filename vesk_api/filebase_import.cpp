// TFileBase: importing a list of files.
//
//   FILE.ZIP  [12] The first line of the description, after the download count
//    >a further line
#include "vesk_api/filebase.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// Removes a leading "[12]" or "(12)" from `text`.
uint32_t TakeDownloadCount(std::string_view &text) {
  if (!text.starts_with('[') && !text.starts_with('(')) return 0;
  const std::string_view bracket = text.substr(0, text.find_first_of("])"));
  text = TrimLeft(text.substr(std::min(bracket.size() + 1, text.size())));
  uint32_t count = 0;
  for (const char c : bracket) {
    if (IsDigit(c)) count = Saturate<uint32_t>(int64_t{count} * 10 + (c - '0'));
  }
  return count;
}

// Nothing unless the line names a file of `directory`.
std::optional<TFileEntry> ParseFileLine(std::string_view line, std::string_view directory) {
  const std::string_view name = TakeWord(line);
  if (!IsPlainFileName(name)) return std::nullopt;
  auto entry = TFileEntry::ForFile(name, JoinPath(directory, ToLower(name)));
  if (!entry) entry = TFileEntry::ForFile(name, JoinPath(directory, name));
  if (entry) entry->TakeListText(line);
  return entry;
}

}  // namespace

std::optional<TFileEntry> TFileEntry::ForFile(std::string_view name, std::string_view path) {
  TFileEntry entry;
  const auto info = FileInfo(path);
  if (!info || !info->Regular || name.size() > entry.Name.MaxLength || HasControls(name)) return std::nullopt;
  entry.Name = name;
  entry.Complete = path;
  entry.Size = Saturate<uint32_t>(static_cast<int64_t>(info->Size));
  entry.UploadDate = entry.FileDate = TFileDate::From(info->Modified);
  entry.Uploader = "Sysop";
  return entry;
}

void TFileEntry::TakeListText(std::string_view text) {
  text = TrimLeft(text);
  DlTimes = TakeDownloadCount(text);
  if (!text.empty()) Description.Add(text);
}

bool TFileBase::ReadFileList(std::string_view listFile, std::string_view directory) {
  const auto list = ReadFile(AdjustPath(listFile));
  if (!list) return false;

  const TFixedText<32> library = Area.empty() ? Library : Area;
  std::optional<TFileEntry> pending;
  bool allAdded = true;
  const auto addPending = [&] {
    if (!pending) return;
    static_cast<TFileEntry &>(*this) = std::move(*pending);
    Area = library;
    allAdded = Add() && allAdded;
  };
  for (const std::string_view line : SplitLines(*list)) {
    if (line.size() < 2 || line[1] != '>') {
      addPending();
      pending = ParseFileLine(line, AdjustPath(directory));
    } else if (pending) {
      pending->Description.Add(line.substr(2));
    }
  }
  addPending();
  Clear();
  Area = library;
  return allAdded;
}
