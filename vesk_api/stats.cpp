#include "vesk_api/stats.h"

#include <algorithm>
#include <vector>

#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/saturate.h"

namespace {

constexpr std::string_view Nobody = "None";

struct TStatsFile {
  explicit TStatsFile(std::string_view bytes) : Header(RecordFrom<STATHDR>(bytes)) {
    for (size_t offset = sizeof(STATHDR); offset + sizeof(STATLINE) <= bytes.size(); offset += sizeof(STATLINE)) {
      Lines.push_back(RecordFrom<STATLINE>(bytes.substr(offset)));
    }
  }

  // Where the line's record is, or else where it would be added.
  size_t IndexOf(uint16_t line) const {
    return std::ranges::find_if(Lines, [&](const STATLINE &record) { return record.Line == line; }) - Lines.begin();
  }

  STATHDR Header;
  std::vector<STATLINE> Lines;
};

}  // namespace

TStatistics::TStatistics(std::string_view directory) : FileName(JoinPath(AdjustPath(directory), "stats.dat")) {}

bool TStatistics::Read(uint16_t line) {
  const TStatsFile stored(ReadFile(FileName).value_or(""));
  Header = stored.Header;
  LoadedTotalCalls = Header.TotalCalls;
  const size_t index = stored.IndexOf(line);
  const bool found = index < stored.Lines.size();
  static_cast<STATLINE &>(*this) =
      found ? stored.Lines[index] : STATLINE{.Line = line, .LastCaller = TFixedText<48>(Nobody)};
  if (Header.LastCaller.empty()) Header.LastCaller = Nobody;
  if (SpareName.empty()) SpareName = Nobody;
  return found;
}

bool TStatistics::First() {
  LastLine = 0;
  return Next();
}

bool TStatistics::Next() {
  const TStatsFile stored(ReadFile(FileName).value_or(""));
  uint16_t next = 0;
  for (const STATLINE &record : stored.Lines) {
    if (record.Line > LastLine && (next == 0 || record.Line < next)) next = record.Line;
  }
  if (next == 0) return false;
  LastLine = next;
  return Read(next);
}

bool TStatistics::Update() {
  const TFileLock lock(FileName);
  TFile file;
  if (!lock || !file.Open(FileName, FileMode::Create)) return false;
  const auto bytes = file.ReadBytes();
  if (!bytes) return false;

  const TStatsFile stored(*bytes);
  STATHDR header = Header;
  header.TotalCalls = SaturatingAdd(stored.Header.TotalCalls, int64_t{Header.TotalCalls} - LoadedTotalCalls);
  if (!file.WriteAt(0, BytesOf(header))) return false;
  Header = header;
  LoadedTotalCalls = header.TotalCalls;
  return file.WriteAt(sizeof(STATHDR) + stored.IndexOf(Line) * sizeof(STATLINE), BytesOf<STATLINE>(*this));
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
