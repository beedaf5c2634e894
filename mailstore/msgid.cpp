/*
 * Builds MSGID lines with a serial kept in a locked file, falling back on a number in memory when
 * it cannot be stored.
 */
#include "mailstore/msgid.h"

#include <algorithm>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

uint32_t NextMsgIdSerial(std::string_view systemDirectory) {
  static uint32_t lastUnsaved = 0;

  const std::string path = JoinPath(systemDirectory, "msgid.dat");
  const TFileLock lock(path);
  TRecordFile<uint32_t> file;
  const uint32_t last = file.Open(path, FileMode::Create) ? file.Read(0).value_or(0) : 0;
  // With the clock at 1000 and 1004 stored this gives 1005, so several calls within one second
  // still differ.
  const uint32_t serial = std::max({static_cast<uint32_t>(Now()), last + 1, lastUnsaved + 1});
  if (!file.Write(0, serial)) lastUnsaved = serial;
  return serial;
}

std::string MsgIdKludge(std::string_view address, std::string_view systemDirectory) {
  return Format("%s%s %08x", MsgIdPrefix, address, NextMsgIdSerial(systemDirectory));
}
