// What each QWK conference number has stood for in a caller's packets, so that a reply goes to the area it was
// written in, even when it comes back after later packets.
//
// A conference's number is its area's place in the area file, so it stays the same from packet to packet while the
// sysop does not reorder the areas. The record, ".qwk-conferences" in the caller's home directory, is a file of dated
// lines "<number> <key> <time given out>", one for each conference of the packets of the last KeptDays, in the order
// given out.
// A line that is a key alone was written by an older version, which numbered the tagged areas from 1 and kept the last
// packet's only: the n-th such line is number n, given out before any line of ours.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/offline/dated_lines.h"

class TQwkConferences {
 public:
  struct TConference {
    uint16_t Number;
    std::string Key;
    time_t GivenOut = 0;
  };

  // Loads the record of that home directory; a missing or unreadable one is empty.
  explicit TQwkConferences(std::string_view homePath);

  // The keys that the number has stood for, the latest first.
  std::vector<std::string> KeysOf(uint16_t number) const;
  bool Empty() const { return Entries.empty(); }
  // Adds the conferences of a packet that has gone out, given out now.
  [[nodiscard]] bool Record(std::span<const TConference> conferences);
  // Keeps only the latest key of the number.
  [[nodiscard]] bool Settle(uint16_t number);

 private:
  [[nodiscard]] bool Save();

  TDatedLines File;
  std::vector<TConference> Entries;
};
