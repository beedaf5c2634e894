/*
 * Tries the caller's last file area, then walks the areas from the first until `MayEnter` accepts
 * one. Only an area found this way has its paths normalised and is logged.
 */
#include "bbs/terminal/starting_area.h"

#include "vesk_api/access.h"
#include "vesk_api/filedata.h"
#include "vesk_api/log.h"
#include "vesk_api/user.h"

void ChooseStartingArea(const TSessionContext &session, TFileData &area) {
  const TUser &user = *session.User;
  bool found = area.Read(user.LastFileArea, false) && MayEnter(user, area);
  if (!found) found = area.First();
  while (found && !MayEnter(user, area)) found = area.Next();
  if (!found) {
    area.Struct2Class({});
    return;
  }
  area.NormalisePaths();
  session.Log->Write(":File Area: %s - %s", area.Key, area.Display);
}
