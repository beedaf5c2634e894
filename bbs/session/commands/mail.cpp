// The menu commands of the private mailbox.
#include "bbs/session/commands/commands.h"

void OpenMailbox(TBbs &) {}

TCommands MailCommands() { return {}; }
