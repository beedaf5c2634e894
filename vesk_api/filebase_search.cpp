// TFileBase: name matching and result lists.
#include <algorithm>

#include "vesk_api/filebase.h"
#include "vesk_api/support/text.h"

// Compares without letter case, and succeeds once either string runs out with no mismatch left, so
// "AB" matches "ABC.ZIP". On a mismatch after a '*', the star takes one more character and
// matching resumes behind it. With "*.ZIP" and "A.B.ZIP" starEnd goes from 0 to 3, where ".ZIP"
// fits.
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

// Reads the index once in slot order, keeps the listed entries that `select` accepts, and sorts
// them. An empty `select` accepts all of them. If Rewind fails, the outcome is an empty list, not
// an absent one.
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
    if (!Listed(*index)) continue;
    const auto entry = Store->Read(slot, *index, pass);
    if (!entry || (select && !select(*entry))) continue;
    found.push_back({slot, index->Name, order == Order::NewestFirst ? index->UploadDate : entry->Header.DlTimes});
  }

  // The sort must be stable: equal names stay in index order, as in the name order file, so
  // HasResult can swap a partly read walk for this list without shifting places.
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
    // The description is read from the data file only when neither name nor keyword holds the
    // text.
    return holdsText(entry.Header.Name) || holdsText(entry.Header.Keyword) ||
           std::ranges::any_of(DescriptionLines(entry, Store->ReadText(entry).value_or("")), holdsText);
  });
}

void TFileBase::SortByDate(uint32_t since) {
  BuildResults(Order::NewestFirst, [&](const TStoredFile &entry) { return entry.Index.UploadDate > since; });
}

void TFileBase::SortByDownload() { BuildResults(Order::MostDownloadedFirst); }

void TFileBase::SortByName() { BuildResults(Order::ByName); }

// Reads no entries yet: HasResult draws them from Unread as they are asked for. Results must be
// set whenever Unread is, since HasResult dereferences it.
void TFileBase::OrderByName() {
  if (!Rewind()) return BuildResults(Order::ByName);
  auto walk = OpenNameWalk();
  if (!walk) return BuildResults(Order::ByName);
  Results.emplace();
  Unread = std::move(walk);
  NextResult = 0;
}

// Builds the name order when it is missing or out of date, unless another holds the lock.
std::unique_ptr<TNameWalk> TFileBase::OpenNameWalk() {
  const auto wanted = [this](uint32_t areaCrc) { return Wants(areaCrc); };
  if (auto walk = TNameWalk::Open(Path, Store, wanted)) return walk;
  if (!Store->RebuildNameOrderIfFree()) return nullptr;
  return TNameWalk::Open(Path, Store, wanted);
}

void TFileBase::RefreshNameOrder() {
  const auto [lock, store] = BeginChange();
  if (store) (void)WriteNameOrder(Path, *store);
}

void TFileBase::DropResults() {
  Results.reset();
  Unread.reset();
}

// Draws from the walk until place `index` is filled or the walk ends; HasResult(0) stops at the
// first listed entry.
bool TFileBase::HasResult(size_t index) {
  while (Unread && Results->size() <= index) {
    const auto slot = Unread->Next();
    if (Unread->OutOfStep()) {
      // The entries found so far are in their places, and come first again.
      const size_t next = NextResult;
      // BuildResults sets NextResult to 0, so the reader's place is saved before and put back
      // after.
      BuildResults(Order::ByName);
      NextResult = next;
      break;
    }
    if (!slot) {
      Unread.reset();
      break;
    }
    // The walk may yield entries deleted or hidden since, so each is read afresh.
    const auto entry = Store->Read(*slot);
    if (entry && Listed(entry->Index)) Results->push_back(*slot);
  }
  return Results && index < Results->size();
}

size_t TFileBase::ResultCount() { return ResultCount(SIZE_MAX); }

size_t TFileBase::ResultCount(size_t atMost) {
  // Without this, atMost - 1 would wrap round to SIZE_MAX and read the whole walk.
  if (atMost == 0) return 0;
  (void)HasResult(atMost - 1);
  return Results ? std::min(Results->size(), atMost) : 0;
}
