#include "station/mail/run.h"

#include "mailstore/mailstore.h"
#include "vesk_api/storage.h"

void TMailRun::ShowWalk(TMailStore &base, uint32_t number, bool stopping) const {
  constexpr uint32_t ProgressStep = 10;
  if (!Status) return;
  const uint32_t position = base.UidToMsgn(number);
  if (stopping || position % ProgressStep == 0) ShowProgress(position, base.Number());
}

const char *StorageName(uint16_t storage) {
  switch (storage) {
    case StorageJam: return "JAM";
    case StorageSquish: return "Squish<tm>";
    case StorageUsenet: return "Newsgroup";
    case StorageFido: return "Fido *.MSG";
    case StorageAdept: return "AdeptXBBS";
    case StorageHudson: return "Hudson";
    case StoragePassthrough: return "Passthrough";
    default: return "???";
  }
}
