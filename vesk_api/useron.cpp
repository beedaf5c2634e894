#include "vesk_api/useron.h"

#include "vesk_api/support/record_file.h"

TUseron::TUseron(std::string_view directory) : FileName(JoinPath(AdjustPath(directory), "useron.dat")) {}

// Slots that a write skips over read as zeros, so the file grows without touching another line's record.
bool TUseron::Write(const USERON &record) const {
  TRecordFile<USERON> file;
  return Task != 0 && file.Open(FileName, FileMode::Create) && file.Write(Task - 1, record);
}

bool TUseron::First() {
  Task = 0;
  return Next();
}

bool TUseron::Next() {
  for (const USERON &record : LoadRecords<USERON>(FileName).value_or(std::vector<USERON>())) {
    if (record.Task <= Task) continue;
    static_cast<USERON &>(*this) = record;
    return true;
  }
  return false;
}
