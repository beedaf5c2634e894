// The menu commands of the Internet clients.
#include "bbs/session/commands/commands.h"

TCommands InternetCommands() { return {}; }
