// The external file-transfer programs that callers are offered. protocol.dat is a plain sequence of PROTOCOL records.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/support/record_cursor.h"

struct [[gnu::packed]] PROTOCOL {
  uint16_t Size = sizeof(PROTOCOL);
  TFixedText<16> Key;
  TFixedText<64> Name;
  uint8_t Active = 0;
  uint8_t Batch = 0;  // can send several files at once
  uint8_t Reserved1[2] = {};
  TFixedText<64> DownloadCmd;  // with the macros %k, %P, %b, %1 and %2
  uint8_t Reserved2[64] = {};
  TFixedText<64> LogFile;         // written by the program; %k is the line number
  TFixedText<64> ListFile;        // written for the program; %k likewise
  TFixedText<32> DownloadString;  // a line of the list file; %1 is a path
  uint8_t Reserved3[32] = {};
  TFixedText<32> DownloadKeyword;  // the first word of a log line that reports a file as sent
  uint8_t Reserved4[32] = {};
  uint16_t FilenameWord = 0;  // the positions of words in such a line, from 1
  uint16_t Reserved5 = 0;
  uint16_t CpsWord = 0;
};
static_assert(sizeof(PROTOCOL) == 476);

class TProtocol : public TRecordCursor<PROTOCOL> {
 public:
  explicit TProtocol(std::string_view directory = {});

  // Ignores letter case.
  bool Read(std::string_view key);
  // Removes every record whose key is exactly `Key`; false when there is none.
  [[nodiscard]] bool Delete();
};
