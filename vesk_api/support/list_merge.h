// Carries the edits made to an old copy of a short list over to the list as it is now.
#pragma once

#include <algorithm>
#include <vector>

// Another line may have changed the stored list since `loaded` was read from it. What `mine` left as it was loaded
// takes the stored state; what it added, changed or removed stays as it is in `mine`; what another line added is kept.
// `sameItem` tells whether two records are one item, perhaps in another state; `sameState` whether they are alike.
template <typename Record>
std::vector<Record> MergeLists(const std::vector<Record> &loaded, const std::vector<Record> &mine,
                               const std::vector<Record> &stored, const auto &sameItem, const auto &sameState) {
  const auto findSame = [&](const std::vector<Record> &list, const Record &item) -> const Record * {
    const auto found = std::ranges::find_if(list, [&](const Record &other) { return sameItem(other, item); });
    return found == list.end() ? nullptr : &*found;
  };
  std::vector<Record> merged;
  for (const Record &item : mine) {
    const Record *old = findSame(loaded, item);
    const Record *now = findSame(stored, item);
    if (!old || !sameState(*old, item)) {
      merged.push_back(item);
    } else if (now) {
      merged.push_back(*now);
    }
  }
  for (const Record &item : stored) {
    if (!findSame(loaded, item) && !findSame(mine, item)) merged.push_back(item);
  }
  return merged;
}
