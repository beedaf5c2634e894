// The call counters. stats.dat is a STATHDR and then one STATLINE for each line, in the order first written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

struct [[gnu::packed]] STATHDR {
  TFixedText<48> LastCaller;
  uint32_t Spare1 = 0;
  uint32_t TotalCalls = 0;
  uint32_t Spare2 = 0;
};
static_assert(sizeof(STATHDR) == 60);

struct [[gnu::packed]] STATLINE {
  uint16_t Line = 0;
  uint16_t Reserved = 0;
  TFixedText<48> LastCaller;
  TFixedText<48> SpareText1;
  TFixedText<48> SpareText2;
  TFixedText<48> SpareName;
  uint32_t Calls2 = 0;
  uint32_t Calls = 0;
  uint32_t Spare = 0;
};
static_assert(sizeof(STATLINE) == 208);

// The inherited fields are the current line's.
class TStatistics : public STATLINE {
 public:
  STATHDR Header;

  explicit TStatistics(std::string_view directory = {});

  // Loads the header and the line's record. False when it has none: its counters are then 0 and its last caller "None".
  bool Read(uint16_t line);
  // The lines by rising number.
  bool First();
  bool Next();

  // Writes both back. Calls that other lines counted since the header was read stay counted.
  [[nodiscard]] bool Update();
  // One logon on that line: Read, one more in each of the three counters, and Update.
  [[nodiscard]] bool CountCall(uint16_t line);
  // Makes `name` the last caller of that line and of the system.
  [[nodiscard]] bool SetLastCaller(uint16_t line, std::string_view name);

 private:
  std::string FileName;
  uint32_t LoadedTotalCalls = 0;
  uint16_t LastLine = 0;  // the last that Next gave
};
