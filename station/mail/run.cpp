/*
 * Turns a message's uid into its position for the progress line, and a storage code into its list
 * name.
 */
#include "station/mail/run.h"

#include "mailstore/mailstore.h"
#include "vesk_api/storage.h"

void TMailRun::ShowWalk(TMailStore &base, uint32_t number, bool stopping) const {
  constexpr uint32_t ProgressStep = 10;
  if (!Status) return;
  // Position 20 is shown; 21 only when `stopping` is set.
  const uint32_t position = base.UidToMsgn(number);
  if (stopping || position % ProgressStep == 0) ShowProgress(position, base.Number());
}

// The names in the table are literals, and so terminated.
const char *StorageName(uint16_t storage) {
  const TStorageFormat *format = FindStorageFormat(storage);
  return format != nullptr ? format->ListName.data() : "???";
}
