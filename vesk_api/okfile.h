// The names that other systems may request although they are not in the file base. okfile.dat is a plain sequence of
// OKFILE records.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/support/record_cursor.h"

struct [[gnu::packed]] OKFILE {
  uint16_t Size = sizeof(OKFILE);
  TFixedText<32> Name;
  TFixedText<128> Path;  // of the file that is sent for the name
  uint8_t Reserved[35] = {};
};
static_assert(sizeof(OKFILE) == 197);

class TOkFile : public TRecordCursor<OKFILE> {
 public:
  explicit TOkFile(std::string_view directory = {});

  // The whole name, ignoring letter case.
  bool Read(std::string_view name);
};
