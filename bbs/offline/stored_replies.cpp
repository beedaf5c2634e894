#include "bbs/offline/stored_replies.h"

#include <algorithm>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

// 64-bit FNV-1a: stable across builds and versions, which the record outlives, and wide enough that two different
// replies of one caller do not meet by chance.
constexpr uint64_t FnvOffset = 0xCBF29CE484222325;
constexpr uint64_t FnvPrime = 0x100000001B3;
constexpr int DigestDigits = 16;
constexpr int Hexadecimal = 16;

void Mix(uint64_t &hash, std::string_view bytes) {
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * FnvPrime;
}

// No field can hold a zero byte, so one ends each.
void MixField(uint64_t &hash, std::string_view field) {
  Mix(hash, field);
  Mix(hash, std::string_view("\0", 1));
}

}  // namespace

TStoredReplies::TStoredReplies(std::string path) : File(std::move(path)) {
  const auto bytes = ReadFile(File);
  if (!bytes) return;
  for (std::string_view line : SplitLines(*bytes)) {
    const std::string_view digest = TakeWord(line), stored = TakeWord(line);
    if (digest.size() != DigestDigits || !std::ranges::all_of(digest, IsHexDigit)) continue;
    Entries.push_back({static_cast<uint64_t>(std::stoull(std::string(digest), nullptr, Hexadecimal)),
                       static_cast<time_t>(LeadingNumber(stored))});
  }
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
  return std::ranges::any_of(Entries, [&](const TEntry &entry) { return entry.Digest == digest; });
}

bool TStoredReplies::Add(uint64_t digest) {
  const time_t now = Now();
  std::erase_if(Entries, [&](const TEntry &entry) { return entry.Stored < now - KeptDays * SecondsPerDay; });
  Entries.push_back({digest, now});
  if (Entries.size() > MostKept) Entries.erase(Entries.begin(), Entries.end() - MostKept);

  std::string text;
  for (const TEntry &entry : Entries)
    text += Format("%016llx %lld\n", entry.Digest, static_cast<long long>(entry.Stored));
  return ReplaceFile(File, text);
}
