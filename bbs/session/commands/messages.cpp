// The menu commands of the message areas.
#include "bbs/session/commands/commands.h"

void OpenMessageAreas(TBbs &) {}

TCommands MessageCommands() { return {}; }
