// The limit classes of callers. limits.dat is a plain sequence of LIMITS records.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/support/record_cursor.h"

struct [[gnu::packed]] LIMITS {
  uint16_t Size = sizeof(LIMITS);
  TFixedText<16> Key;
  uint8_t Reserved1[32] = {};
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;
  uint8_t Reserved2[30] = {};
  uint16_t CallTime = 0;  // minutes
  uint16_t DayTime = 0;   // minutes; 0 for no limit
  uint8_t Reserved3[12] = {};
  uint32_t DayDownloadKB = 0;
  uint8_t Reserved4[24] = {};
  // Whether the level and the flags above replace the user's own at logon.
  uint8_t ForceLevel = 0;
  uint8_t ForceFlags = 0;
  uint8_t ForceDenyFlags = 0;
};
static_assert(sizeof(LIMITS) == 137);

// The BBS only reads the classes: reading makes no file, a class that is not there reads as one without limits, and
// Update finds its class by the key in any case.
struct TLimitRules : TCursorRules<LIMITS> {
  static constexpr bool FailedMoveBlanks = true;
  static constexpr bool ReadingCreates = false;
  static constexpr bool DeleteKeepsFields = true;
  static bool Same(const LIMITS &stored, const LIMITS &loaded);
};

// The inherited fields are the current class.
class TLimits : public TRecordCursor<LIMITS, TLimitRules> {
 public:
  explicit TLimits(std::string_view directory = {});

  bool Read(std::string_view key);
  // Removes every class whose key is exactly `Key`.
  [[nodiscard]] bool Delete();

 private:
  void Shown() override { Size = sizeof(LIMITS); }
};
