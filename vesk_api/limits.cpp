#include "vesk_api/limits.h"

#include <algorithm>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_cursor.h"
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
  const bool updated = EditRecords<LIMITS>(FileName, [&](std::vector<LIMITS> &records) {
    const size_t index = IndexOf(records, LoadedKey);
    if (index == records.size()) return false;
    records[index] = *this;
    return true;
  });
  if (updated) LoadedKey = Key;
  return updated;
}

bool TLimits::Delete() {
  return EditRecords<LIMITS>(FileName, [&](std::vector<LIMITS> &records) {
    return std::erase_if(records, [&](const LIMITS &limits) { return limits.Key == Key; }) > 0;
  });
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
