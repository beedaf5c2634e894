// What the menu commands do. Each family is a table in a file of its own; a code that is in none does nothing.
#pragma once

#include <span>
#include <string_view>

#include "bbs/session/bbs.h"
#include "bbs/session/menu_commands.h"

struct TCommand {
  MenuCommand Code;
  void (*Run)(TBbs &bbs, std::string_view argument);
  std::string_view Status = {};  // for the list of who is online; empty leaves it as it is
};

using TCommands = std::span<const TCommand>;

TCommands NavigationCommands();
TCommands GeneralCommands();
TCommands SettingsCommands();
TCommands MessageCommands();
TCommands MailCommands();
TCommands FileCommands();
TCommands OfflineCommands();
TCommands InternetCommands();

// Called in this order after logon, to create TBbs::EMail, Message and Library and to show the terminal the current
// areas. The session takes all that down again.
void OpenMailbox(TBbs &bbs);
void OpenMessageAreas(TBbs &bbs);
void OpenLibrary(TBbs &bbs);
