#include "vesk_api/limits.h"

#include <algorithm>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/text.h"

namespace {

// The number of records when no class has that key.
size_t IndexOf(const std::vector<LIMITS> &records, std::string_view key) {
  const auto hasKey = [&](const LIMITS &limits) { return EqualsNoCase(limits.Key, key); };
  return std::ranges::find_if(records, hasKey) - records.begin();
}

}  // namespace

TLimits::TLimits(std::string_view directory) : FileName(JoinPath(AdjustPath(directory), "limits.dat")) {}

void TLimits::New() { static_cast<LIMITS &>(*this) = {}; }

bool TLimits::First() { return Show(Records(), 0); }

bool TLimits::Next() { return Show(Records(), Number); }

bool TLimits::Previous() {
  New();
  return Number > 1 && Show(Records(), Number - 2);
}

bool TLimits::Read(std::string_view key) {
  const std::vector<LIMITS> records = Records();
  return Show(records, IndexOf(records, key));
}

bool TLimits::Add() {
  const TFileLock lock(FileName);
  TRecordFile<LIMITS> file;
  if (!lock || !file.Open(FileName, FileMode::Create)) return false;
  const auto index = file.Append(*this);
  if (!index) return false;
  LoadedKey = Key;
  Number = *index + 1;
  return true;
}

bool TLimits::Update() {
  const TFileLock lock(FileName);
  if (!lock) return false;
  std::vector<LIMITS> records = Records();
  const size_t index = IndexOf(records, LoadedKey);
  if (index == records.size()) return false;
  records[index] = *this;
  if (!SaveRecords(FileName, records)) return false;
  LoadedKey = Key;
  return true;
}

bool TLimits::Delete() {
  const TFileLock lock(FileName);
  if (!lock) return false;
  std::vector<LIMITS> records = Records();
  const size_t removed = std::erase_if(records, [&](const LIMITS &limits) { return limits.Key == Key; });
  return removed > 0 && SaveRecords(FileName, records);
}

std::vector<LIMITS> TLimits::Records() const { return LoadRecords<LIMITS>(FileName).value_or(std::vector<LIMITS>()); }

bool TLimits::Show(const std::vector<LIMITS> &records, size_t index) {
  New();
  if (index >= records.size()) return false;
  static_cast<LIMITS &>(*this) = records[index];
  Size = sizeof(LIMITS);
  LoadedKey = Key;
  Number = index + 1;
  return true;
}
