/*
 * Answers every query from the sorted table that Messages() gives, mostly by binary search. Each
 * method asks for the table anew, so positions and counts reflect the files at that call and may
 * shift between calls. Only Next and Previous change state: they move Current along with the
 * caller's number.
 */
#include "mailstore/listed_store.h"

#include <algorithm>

TListedStore::TTable::const_iterator TListedStore::FirstFrom(const TTable &table, uint32_t number) {
  return std::ranges::lower_bound(table, number, {}, &TEntry::Number);
}

std::optional<TListedStore::TEntry> TListedStore::Find(uint32_t number) {
  const TTable &table = Messages();
  const auto entry = FirstFrom(table, number);
  return entry != table.end() && entry->Number == number ? std::optional(*entry) : std::nullopt;
}

uint32_t TListedStore::Number() { return Messages().size(); }

uint32_t TListedStore::Lowest() {
  const TTable &table = Messages();
  // The check for an empty table must come first, since front() of an empty deque is undefined.
  return table.empty() ? 0 : table.front().Number;
}

uint32_t TListedStore::Highest() {
  const TTable &table = Messages();
  return table.empty() ? 0 : table.back().Number;
}

bool TListedStore::Next(uint32_t &number) {
  const TTable &table = Messages();
  // The number need not exist: with messages 3, 7 and 9, both 4 and 3 lead to 7, and 0 leads to 3.
  const auto above = std::ranges::upper_bound(table, number, {}, &TEntry::Number);
  if (above == table.end()) return false;
  Current = number = above->Number;
  return true;
}

bool TListedStore::Previous(uint32_t &number) {
  const TTable &table = Messages();
  const auto notBelow = FirstFrom(table, number);
  if (notBelow == table.begin()) return false;
  // A number above the highest finds end(), whose predecessor is the last message.
  Current = number = std::prev(notBelow)->Number;
  return true;
}

uint32_t TListedStore::MsgnToUid(uint32_t position) {
  const TTable &table = Messages();
  return position >= 1 && position <= table.size() ? table[position - 1].Number : 0;
}

uint32_t TListedStore::UidToMsgn(uint32_t number) {
  const TTable &table = Messages();
  const auto entry = FirstFrom(table, number);
  // With messages 3, 7 and 9, number 7 gives position 2 and the absent 8 gives 0.
  return entry != table.end() && entry->Number == number ? entry - table.begin() + 1 : 0;
}

std::vector<uint32_t> TListedStore::Numbers() {
  std::vector<uint32_t> numbers;
  for (const TEntry &entry : Messages()) numbers.push_back(entry.Number);
  return numbers;
}

uint32_t TListedStore::CountUpTo(uint32_t number) {
  const TTable &table = Messages();
  return std::ranges::upper_bound(table, number, {}, &TEntry::Number) - table.begin();
}
