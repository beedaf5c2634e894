/*
 * Keeps the conference entries in memory in the order given out and writes the whole list back
 * after a change. The constructor fills Entries from the file, KeysOf answers from it, and Record
 * and Settle alter it and then go through Save. That order carries the meaning of "latest", so new
 * entries belong at the end.
 */
#include "bbs/offline/qwk_conferences.h"

#include <algorithm>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view RecordName = ".qwk-conferences";

}  // namespace

TQwkConferences::TQwkConferences(std::string_view homePath) : File(std::string(homePath) + std::string(RecordName)) {
  uint16_t older = 0;
  for (const auto &[entry, dated, ownDate] : File.Lines()) {
    const size_t blank = entry.find(' ');
    // Only the first blank divides, so a key may hold blanks itself: "12 general" with its own
    // date is number 12, key "general". With any condition unmet, the whole line is taken as a
    // key.
    const auto number = ownDate && blank != entry.npos ? ParseNumber(entry.substr(0, blank)) : std::nullopt;
    if (number && *number <= UINT16_MAX) {
      Entries.push_back(
          {static_cast<uint16_t>(*number), std::string(Trim(std::string_view(entry).substr(blank))), dated});
    } else {
      Entries.push_back({++older, entry, dated});
    }
  }
}

// The entries lie in the order in which they were given out.
std::vector<std::string> TQwkConferences::KeysOf(uint16_t number) const {
  std::vector<std::string> keys;
  // Read from the back, 5 A followed by 5 B gives B, A. Settle relies on the front being the
  // latest.
  for (auto entry = Entries.rbegin(); entry != Entries.rend(); ++entry) {
    const auto same = [&](const std::string &key) { return EqualsNoCase(key, entry->Key); };
    if (entry->Number == number && std::ranges::none_of(keys, same)) keys.push_back(entry->Key);
  }
  return keys;
}

bool TQwkConferences::Record(std::span<const TConference> conferences) {
  const time_t now = Now();
  for (const TConference &conference : conferences) {
    // The old entry is removed rather than redated, because place counts: after 5 A, 5 B, giving
    // out 5 A again must leave 5 B, 5 A.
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
  std::erase_if(Entries, [](const TConference &entry) { return TDatedLines::Outlived(entry.GivenOut); });
  std::vector<TDatedLines::TLine> lines;
  for (const auto &[number, key, givenOut] : Entries) lines.push_back({Format("%u %s", number, key), givenOut});
  return File.Replace(std::move(lines));
}
