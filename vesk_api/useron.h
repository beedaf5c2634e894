// Who is online. useron.dat has one USERON record for each line, line 1 first, and each line writes only its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

struct [[gnu::packed]] USERON {
  uint16_t Task = 0;  // 0 in a free slot
  TFixedText<32> Status{};
  TFixedText<48> Name{};
  TFixedText<48> City{};
  uint32_t Speed = 0;
  uint16_t Hidden = 0;  // no caller is known yet
};
static_assert(sizeof(USERON) == 136);

// The inherited fields are the current record. No file is kept open.
class TUseron : public USERON {
 public:
  explicit TUseron(std::string_view directory = {});

  // These write the slot of `Task`: the current fields, or zeros.
  bool Enable() const { return Write(*this); }
  bool Disable() const { return Write({}); }

  // The busy lines by rising number.
  bool First();
  bool Next();

 private:
  bool Write(const USERON &record) const;

  std::string FileName;
};
