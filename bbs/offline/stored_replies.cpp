#include "bbs/offline/stored_replies.h"

#include <algorithm>

#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

// 64-bit FNV-1a: stable across builds and versions, which the record outlives, and wide enough that two different
// replies of one caller do not meet by chance.
constexpr uint64_t FnvOffset = 0xCBF29CE484222325;
constexpr uint64_t FnvPrime = 0x100000001B3;
constexpr int DigestDigits = 16;

void Mix(uint64_t &hash, std::string_view bytes) {
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * FnvPrime;
}

// No field can hold a zero byte, so one ends each.
void MixField(uint64_t &hash, std::string_view field) {
  Mix(hash, field);
  Mix(hash, std::string_view("\0", 1));
}

std::string EntryOf(uint64_t digest) { return Format("%016llx", digest); }

bool IsDigest(std::string_view entry) { return entry.size() == DigestDigits && std::ranges::all_of(entry, IsHexDigit); }

}  // namespace

// Only our own lines count: a digest, dated when its reply was stored.
TStoredReplies::TStoredReplies(std::string path) : Record(std::move(path)) {
  Record.Forget([](const TDatedLines::TLine &line) { return !line.OwnDate || !IsDigest(line.Entry); });
}

uint64_t TStoredReplies::Digest(std::string_view area, std::string_view from, std::string_view to,
                                std::string_view subject, const TTextLines &text) {
  uint64_t hash = FnvOffset;
  const std::string key = ToUpper(area);
  for (const std::string_view field : {std::string_view(key), from, to, subject}) MixField(hash, field);
  for (const std::string &line : text) MixField(hash, TrimRight(line));
  return hash;
}

bool TStoredReplies::Has(uint64_t digest) const {
  const std::string entry = EntryOf(digest);
  return std::ranges::any_of(Record.Lines(),
                             [&](const TDatedLines::TLine &line) { return EqualsNoCase(line.Entry, entry); });
}

bool TStoredReplies::Add(uint64_t digest) { return Record.Add(EntryOf(digest), MostKept); }
