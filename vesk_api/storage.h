// The storage codes by which areas and the configuration name a message-base format.
#pragma once

#include <cstdint>

enum StorageCode : uint16_t {
  StorageJam = 0,
  StorageSquish = 1,
  StorageUsenet = 2,
  StorageFido = 3,  // *.MSG
  StorageAdept = 4,
  StorageHudson = 5,
  StoragePassthrough = 7,
};
