#include "bbs/offline/qwk_conferences.h"

#include <algorithm>
#include <ranges>

#include "bbs/offline/stored_replies.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view RecordName = ".qwk-conferences";

}  // namespace

TQwkConferences::TQwkConferences(std::string_view homePath) : File(std::string(homePath) + std::string(RecordName)) {
  const auto bytes = ReadFile(File);
  if (!bytes) return;
  const time_t written = std::min(FileInfo(File).value_or(TFileInfo{}).Modified, Now());
  uint16_t older = 0;
  for (const std::string_view line : SplitLines(*bytes)) {
    std::string_view key = Trim(line);
    const size_t first = key.find(' '), last = key.rfind(' ');
    const auto number = first != last ? ParseNumber(key.substr(0, first)) : std::nullopt;
    const auto givenOut = first != last ? ParseNumber(key.substr(last + 1)) : std::nullopt;
    if (number && givenOut && *number <= UINT16_MAX) {
      key = Trim(key.substr(first, last - first));
      Entries.push_back({static_cast<uint16_t>(*number), std::string(key), static_cast<time_t>(*givenOut)});
    } else if (!key.empty()) {
      Entries.push_back({++older, std::string(key), written});
    }
  }
}

// The entries lie in the order in which they were given out.
std::vector<std::string> TQwkConferences::KeysOf(uint16_t number) const {
  std::vector<std::string> keys;
  for (const TConference &entry : Entries | std::views::reverse) {
    const auto same = [&](const std::string &key) { return EqualsNoCase(key, entry.Key); };
    if (entry.Number == number && std::ranges::none_of(keys, same)) keys.push_back(entry.Key);
  }
  return keys;
}

bool TQwkConferences::Record(std::span<const TConference> conferences) {
  const time_t now = Now();
  for (const TConference &conference : conferences) {
    std::erase_if(Entries, [&](const TConference &entry) {
      return entry.Number == conference.Number && EqualsNoCase(entry.Key, conference.Key);
    });
    Entries.push_back({conference.Number, conference.Key, now});
  }
  return Save();
}

bool TQwkConferences::Settle(uint16_t number) {
  const std::vector<std::string> keys = KeysOf(number);
  std::erase_if(Entries, [&](const TConference &entry) {
    return entry.Number == number && !keys.empty() && !EqualsNoCase(entry.Key, keys.front());
  });
  return Save();
}

bool TQwkConferences::Save() {
  const time_t oldest = Now() - KeptDays * SecondsPerDay;
  std::erase_if(Entries, [&](const TConference &entry) { return entry.GivenOut < oldest; });
  std::string text;
  for (const auto &[number, key, givenOut] : Entries) {
    text += Format("%u %s %lld\n", number, key, static_cast<long long>(givenOut));
  }
  return ReplaceFile(File, text);
}
