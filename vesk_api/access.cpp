/*
 * Reduces each question of access to HasAccess, with the level and flags that the area's record
 * holds for that use.
 */
#include "vesk_api/access.h"

#include "vesk_api/filedata.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/user.h"

bool HasAccess(const USER &user, uint16_t level, uint32_t flags, uint32_t denyFlags) {
  // Zero flags ask for nothing and zero denyFlags bar nobody. With flags 6, a user who has only 2
  // fails, since 6 & 2 is 2 and not 6.
  return user.Level >= level && (user.AccessFlags & flags) == flags && (user.AccessFlags & denyFlags) == 0;
}

bool MayRead(const USER &user, const MESSAGE &area) {
  return HasAccess(user, area.Level, area.AccessFlags, area.DenyFlags);
}

bool MayEnter(const USER &user, const FILES &area) {
  return HasAccess(user, area.Level, area.AccessFlags, area.DenyFlags);
}

bool MayWrite(const USER &user, const MESSAGE &area) {
  return MayRead(user, area) && HasAccess(user, area.WriteLevel, area.WriteFlags, area.WriteDenyFlags);
}

bool MayDownload(const USER &user, const FILES &area) {
  return MayEnter(user, area) && HasAccess(user, area.DownloadLevel, area.DownloadFlags, area.DownloadDenyFlags);
}

bool MayUpload(const USER &user, const FILES &area) {
  return MayEnter(user, area) && HasAccess(user, area.UploadLevel, area.UploadFlags, area.UploadDenyFlags);
}
