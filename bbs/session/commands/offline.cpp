// The menu commands of the offline reader.
#include "bbs/session/commands/commands.h"

TCommands OfflineCommands() { return {}; }
