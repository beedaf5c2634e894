#include "station/mail/run.h"

#include "vesk_api/storage.h"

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
