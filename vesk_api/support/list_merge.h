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

// The same for a list whose order means something, such as one whose first item is its main one. The items merged keep
// the stored order, so that what another line put first stays first. What `mine` added or changed but the stored list
// no longer has goes in front of the item that follows it in `mine`, or last when none does; but when it leads `mine`,
// it leads the merged list too.
template <typename Record>
std::vector<Record> MergeOrderedLists(const std::vector<Record> &loaded, const std::vector<Record> &mine,
                                      const std::vector<Record> &stored, const auto &sameItem, const auto &sameState) {
  const auto findSame = [&](const std::vector<Record> &list, const Record &item) {
    return std::ranges::find_if(list, [&](const Record &other) { return sameItem(other, item); });
  };
  const auto changedHere = [&](const Record &item) {
    const auto old = findSame(loaded, item);
    return old == loaded.end() || !sameState(*old, item);
  };
  std::vector<Record> merged;
  for (const Record &now : stored) {
    const auto ours = findSame(mine, now);
    if (ours != mine.end()) {
      merged.push_back(changedHere(*ours) ? *ours : now);
    } else if (findSame(loaded, now) == loaded.end()) {
      merged.push_back(now);
    }
  }
  // Where the item at `index` of `mine` goes, with those that follow it there already placed.
  const auto placeOf = [&](size_t index) {
    if (index == 0) return merged.cbegin();
    for (size_t later = index + 1; later < mine.size(); later++) {
      if (const auto follower = findSame(merged, mine[later]); follower != merged.end()) return follower;
    }
    return merged.cend();
  };
  for (size_t index = mine.size(); index-- > 0;) {
    const Record &item = mine[index];
    if (findSame(merged, item) == merged.end() && changedHere(item)) merged.insert(placeOf(index), item);
  }
  return merged;
}
