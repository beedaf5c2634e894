// Counting, walking and positions for the bases that keep a sorted table of their messages in memory.
#pragma once

#include <deque>
#include <optional>

#include "mailstore/mailstore.h"

class TListedStore : public TMailStore {
 public:
  uint32_t Number() override;
  uint32_t Lowest() override;
  uint32_t Highest() override;
  [[nodiscard]] bool Next(uint32_t &number) override;
  [[nodiscard]] bool Previous(uint32_t &number) override;
  uint32_t MsgnToUid(uint32_t position) override;
  uint32_t UidToMsgn(uint32_t number) override;
  std::vector<uint32_t> Numbers() override;
  uint32_t CountUpTo(uint32_t number) override;

 protected:
  struct TEntry {
    uint32_t Number;
    uint32_t Offset;  // of the message's header
  };
  using TTable = std::deque<TEntry>;

  using TMailStore::TMailStore;

  // Sorted by number, and as the files have them now.
  virtual const TTable &Messages() = 0;

  // The first entry whose number is not below this one.
  static TTable::const_iterator FirstFrom(const TTable &table, uint32_t number);
  std::optional<TEntry> Find(uint32_t number);
};
