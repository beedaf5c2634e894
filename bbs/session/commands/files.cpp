// The menu commands of the file areas.
#include "bbs/session/commands/commands.h"

void OpenLibrary(TBbs &) {}

TCommands FileCommands() { return {}; }
