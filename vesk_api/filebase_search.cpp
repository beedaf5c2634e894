// TFileBase: name matching and result lists.
#include <algorithm>

#include "vesk_api/filebase.h"
#include "vesk_api/support/text.h"

bool TFileBase::MatchName(std::string_view name, std::string_view pattern) {
  size_t inName = 0;
  size_t inPattern = 0;
  std::optional<size_t> afterStar;
  size_t starEnd = 0;  // where in the name the last '*' stops for now
  while (inName < name.size() && inPattern < pattern.size()) {
    if (pattern[inPattern] == '*') {
      afterStar = ++inPattern;
      starEnd = inName;
    } else if (pattern[inPattern] == '?' || AsciiUpper(pattern[inPattern]) == AsciiUpper(name[inName])) {
      inName++;
      inPattern++;
    } else if (afterStar && starEnd + 1 < name.size()) {
      inName = ++starEnd;
      inPattern = *afterStar;
    } else {
      return false;
    }
  }
  return true;
}

void TFileBase::BuildResults(Order order, const TSelect &select) {
  struct TResult {
    size_t Slot;
    TFixedText<32> Name;
    uint32_t Rank;
  };
  std::vector<TResult> found;
  TFileStore::TPass pass;
  const bool open = Rewind();
  for (size_t slot = 0; const FILEIDX *index = open ? Store->Glance(slot) : nullptr; slot++) {
    if (!InLibrary(*index) || (index->Flags & FileFlagUnlisted)) continue;
    const auto entry = Store->Read(slot, *index, pass);
    if (!entry || (select && !select(*entry))) continue;
    found.push_back({slot, index->Name, order == Order::NewestFirst ? index->UploadDate : entry->Header.DlTimes});
  }

  std::ranges::stable_sort(found, [order](const TResult &a, const TResult &b) {
    return order == Order::ByName ? LessNoCase(a.Name, b.Name) : a.Rank > b.Rank;
  });
  Results.emplace();
  for (const TResult &result : found) Results->push_back(result.Slot);
  NextResult = 0;
}

void TFileBase::SearchFile(std::string_view pattern) {
  BuildResults(Order::ByName, [&](const TStoredFile &entry) { return MatchName(entry.Index.Name, pattern); });
}

void TFileBase::SearchKeyword(std::string_view text) {
  BuildResults(Order::ByName, [&](const TStoredFile &entry) { return ContainsNoCase(entry.Header.Keyword, text); });
}

void TFileBase::SearchText(std::string_view text) {
  const auto holdsText = [&](std::string_view part) { return ContainsNoCase(part, text); };
  BuildResults(Order::ByName, [&](const TStoredFile &entry) {
    return holdsText(entry.Header.Name) || holdsText(entry.Header.Keyword) ||
           std::ranges::any_of(DescriptionLines(entry, Store->ReadText(entry).value_or("")), holdsText);
  });
}

void TFileBase::SortByDate(uint32_t since) {
  BuildResults(Order::NewestFirst, [&](const TStoredFile &entry) { return entry.Index.UploadDate > since; });
}

void TFileBase::SortByDownload() { BuildResults(Order::MostDownloadedFirst); }

void TFileBase::SortByName() { BuildResults(Order::ByName); }
