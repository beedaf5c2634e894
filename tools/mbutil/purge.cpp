// TMessageMaintenance: deleting messages by age and by count.
#include <algorithm>

#include "tools/common/utility.h"
#include "tools/mbutil/maintenance.h"

namespace {

uint32_t HighestUpTo(const std::vector<uint32_t> &numbers, uint32_t limit) {
  const auto above = std::ranges::upper_bound(numbers, limit);
  return above == numbers.begin() ? 0 : *std::prev(above);
}

}  // namespace

void TMessageMaintenance::PurgeMessages(TAreaChoice key, bool byWrittenDate) {
  Report.Print(" * Purging Messages\r\n");
  ForEachBase(key, 29, [&](TMailStore &base) { Purge(base, byWrittenDate); });
}

// Age goes first, so that the count takes no more than it must. A message that cannot be read counts, but stays.
TMessageMaintenance::TNumbers TMessageMaintenance::BeyondLimits(TMailStore &base, const TNumbers &numbers,
                                                                bool byWrittenDate) {
  TNumbers doomed;
  TNumbers young;
  if (Area.MaxDays == 0 && Area.MaxMessages == 0) return doomed;
  ForEachHeader(base, numbers, [&](uint32_t number) {
    const MDATE &date = byWrittenDate ? base.Written : base.Arrived;
    (Area.MaxDays != 0 && DaysSince(date.UnixTime()) > Area.MaxDays ? doomed : young).push_back(number);
  });
  for (const uint32_t number : young) {
    if (Area.MaxMessages == 0 || numbers.size() - doomed.size() <= Area.MaxMessages) break;
    doomed.push_back(number);
  }
  return doomed;
}

void TMessageMaintenance::Purge(TMailStore &base, bool byWrittenDate) {
  const TNumbers before = NumbersIn(base);
  const TNumbers doomed = BeyondLimits(base, before, byWrittenDate);
  base.BeginBatch();
  // A refusal may only mean that a caller was quicker, so the outcome is judged by what is left.
  for (const uint32_t number : doomed) (void)base.Delete(number);
  const bool written = base.EndBatch();

  const TNumbers left = doomed.empty() ? before : NumbersIn(base);
  const auto isGone = [&](uint32_t number) { return !std::ranges::binary_search(left, number); };
  // A base that has gone out of reach looks empty, and a mark lowered by that would send the whole area again.
  const size_t deleted = base.Readable() ? std::ranges::count_if(doomed, isGone) : 0;
  if (!written || deleted < doomed.size()) Report.Fail("Cannot delete messages from %s", Area.Path);
  Report.Print("Total: %5lu, Deleted: %5u\r\n", before.size(), deleted);
  if (deleted == 0) return;

  if (const uint32_t highest = HighestUpTo(left, UINT32_MAX); Area.HighWaterMark > highest)
    Area.HighWaterMark = highest;
  StoreCounts(left);
  UpdateLastread(Area.Key, [&](uint32_t lastRead) { return HighestUpTo(left, lastRead); });
}
