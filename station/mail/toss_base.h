// A message base as the tosser fills it: in a batch, with one answer for each packet as to whether all was stored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "mailstore/mailstore.h"

// The duplicate keys (TDupes::GetEID) of the last `count` messages of the base.
std::unordered_set<uint32_t> LastIds(TMailStore &base, size_t count);

class TTossBase {
 public:
  // The store may be null, and then takes no message.
  void Open(std::unique_ptr<TMailStore> store);
  // Writes what was gathered; the next Flush tells how that went.
  void Close();
  // The same, but a base that can rest stays, without its memory and, unless `keepFiles`, its descriptors, until it is
  // used again.
  void Rest(bool keepFiles);
  TMailStore *Store() const { return Base.get(); }

  // True only means "accepted".
  bool Add(const TMailStore &message);
  // Whether all that was accepted since the last Flush is in the files.
  [[nodiscard]] bool Flush();
  // The writes of the next Flush, to run before it, maybe beside those of other bases; see TMailStore::BeginFlush.
  [[nodiscard]] std::function<void()> BeginFlush() { return Base ? Base->BeginFlush() : nullptr; }
  // How many of the messages that the failed Flushes and Closes concerned did not reach the files; counts from 0 again.
  uint32_t TakeUnwritten() { return std::exchange(Unwritten, 0); }

  // Of the message added last. Only the first call asks the base, which makes it write and read its index.
  uint32_t LastPosition();

  // Whether the message is among the last `count` that the base held when this was first asked.
  bool HeldLately(const TMailStore &message, size_t count);

 private:
  std::unique_ptr<TMailStore> Base;
  std::optional<uint32_t> Position;
  std::optional<std::unordered_set<uint32_t>> Lately;
  bool WriteFailed = false;
  uint32_t Unwritten = 0;
};
