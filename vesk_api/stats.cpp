/*
 * Keeps the call counters by loading the whole of stats.dat, changing the header and one line's
 * record, and writing both back. Read fills the object and remembers the total that it found;
 * Update adds only the difference since then to the total now stored. CountCall and SetLastCaller
 * hold the file lock over both steps.
 */
#include "vesk_api/stats.h"

#include <algorithm>
#include <vector>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/whole_file.h"

namespace {

constexpr std::string_view Nobody = "None";

using TStatsFile = THeadedRecords<STATHDR, STATLINE>;

// A file that cannot be loaded counts as one with a default header and no records.
TStatsFile Load(std::string_view path) { return TWholeFile<TStatsFile>::Load(path).value_or(TStatsFile()); }

// Where the line's record is, or else where it would be added.
size_t IndexOf(const TStatsFile &stored, uint16_t line) {
  const auto hasLine = [&](const STATLINE &record) { return record.Line == line; };
  return std::ranges::find_if(stored.Records, hasLine) - stored.Records.begin();
}

}  // namespace

TStatistics::TStatistics(std::string_view directory) : FileName(JoinPath(AdjustPath(directory), "stats.dat")) {}

bool TStatistics::Read(uint16_t line) {
  const TStatsFile stored = Load(FileName);
  Header = stored.Head;
  LoadedTotalCalls = Header.TotalCalls;
  const size_t index = IndexOf(stored, line);
  const bool found = index < stored.Records.size();
  // Assigning through the base class replaces the line's fields alone; Header, FileName and the
  // position of the walk stay.
  static_cast<STATLINE &>(*this) =
      found ? stored.Records[index] : STATLINE{.Line = line, .LastCaller = TFixedText<48>(Nobody)};
  if (Header.LastCaller.empty()) Header.LastCaller = Nobody;
  if (SpareName.empty()) SpareName = Nobody;
  return found;
}

bool TStatistics::First() {
  LastLine = 0;
  return Next();
}

bool TStatistics::Next() {
  uint16_t next = 0;
  for (const STATLINE &record : Load(FileName).Records) {
    if (record.Line > LastLine && (next == 0 || record.Line < next)) next = record.Line;
  }
  if (next == 0) return false;
  LastLine = next;
  return Read(next);
}

bool TStatistics::Update() {
  STATHDR header = Header;
  const bool updated = EditFile<TStatsFile>(FileName, [&](TStatsFile &stored) {
    // Loaded as 100, raised to 101 here and stored as 105 by now, the total becomes 106.
    header.TotalCalls = SaturatingAdd(stored.Head.TotalCalls, int64_t{Header.TotalCalls} - LoadedTotalCalls);
    stored.Head = header;
    const size_t index = IndexOf(stored, Line);
    if (index == stored.Records.size()) stored.Records.emplace_back();
    stored.Records[index] = *this;
    return true;
  });
  if (!updated) return false;
  Header = header;
  // The new baseline keeps a second Update from adding the same calls again.
  LoadedTotalCalls = header.TotalCalls;
  return true;
}

bool TStatistics::CountCall(uint16_t line) {
  const TFileLock lock(FileName);
  if (!lock) return false;
  Read(line);
  Calls = SaturatingAdd(Calls, 1);
  Calls2 = SaturatingAdd(Calls2, 1);
  Header.TotalCalls = SaturatingAdd(Header.TotalCalls, 1);
  return Update();
}

bool TStatistics::SetLastCaller(uint16_t line, std::string_view name) {
  const TFileLock lock(FileName);
  if (!lock) return false;
  Read(line);
  Header.LastCaller = LastCaller = name;
  return Update();
}
