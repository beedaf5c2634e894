// The limit classes of callers. limits.dat is a plain sequence of LIMITS records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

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

// The inherited fields are the current class. No file is kept open.
class TLimits : public LIMITS {
 public:
  explicit TLimits(std::string_view directory = {});

  void New();
  // When there is no such class these leave the fields blank, which is a class without limits.
  bool First();
  bool Next();
  bool Previous();
  bool Read(std::string_view key);

  [[nodiscard]] bool Add();
  // Rewrites the class last read or added, also under a new key.
  [[nodiscard]] bool Update();
  // Removes every class whose key is exactly `Key`.
  [[nodiscard]] bool Delete();

 private:
  std::vector<LIMITS> Records() const;
  bool Show(const std::vector<LIMITS> &records, size_t index);

  std::string FileName;
  TFixedText<16> LoadedKey;
  size_t Number = 0;  // of the current class, from 1
};
