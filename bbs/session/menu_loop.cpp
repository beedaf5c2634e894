// Where the caller lives after logon: show the menu, read an answer, run the items that it matches.
#include <algorithm>

#include "bbs/session/bbs.h"
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/menu.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// From this many minutes down, the warning comes before every prompt, not just once.
constexpr uint32_t WarningMinutes = 3;
constexpr size_t MaxAnswerLength = 127;
// An item with this key answers to a bare Enter, for which the answer is empty.
constexpr std::string_view EnterKey = "|";

// Searched from left to right, so if two families listed the same code, the earlier one would run.
constexpr TCommands (*Families[])() = {NavigationCommands, GeneralCommands, SettingsCommands, MessageCommands,
                                       MailCommands,       FileCommands,    OfflineCommands,  InternetCommands};

bool IsAvailable(const MENUITEM &item, const USER &user) {
  return HasAccess(user, item.Level, item.AccessFlags, item.DenyFlags);
}

bool Runs(const MENUITEM &item, MenuCommand command) { return MenuCommand{item.Command} == command; }

// Only a key that starts with a digit makes the prompt take numbers for a read command.
bool TakesNumber(const MENUITEM &item) {
  const bool readsOne = Runs(item, MenuCommand::ReadIndividualMessage) || Runs(item, MenuCommand::ReadIndividualMail);
  return readsOne && !item.Key.empty() && IsDigit(item.Key.View().front());
}

// Either the first characters are equal, case included, or the whole key equals the answer in any
// case. Key "G" thus matches "g" and "Goodbye" but not "goodbye", and key "1" matches "15". An
// empty key never matches.
bool KeyMatches(std::string_view key, std::string_view answer) {
  if (key.empty()) return false;
  if (answer.empty()) return key == EnterKey;
  return key.front() == answer.front() || EqualsNoCase(key, answer);
}

// The same for "MAIN" and "main.mnu".
std::string MenuIdentity(std::string_view name) {
  // Lowered before the extension is taken off, so that ".MNU" goes as well.
  std::string identity = ToLower(name);
  strdel(".mnu", identity);
  return identity;
}

}  // namespace

void TBbs::RunMenus() {
  Menu->Path = Cfg->MenuDirectory.Str();
  FollowLanguage();
  MenuName = Cfg->MainMenu.Str();
  ReloadMenu = true;

  while (!Logoff && !Embedded->AbortSession()) {
    SetUseronRecord("Browsing");
    // True only in the pass that has just loaded a menu. After a failed load the menu from before
    // is shown as on a repeat visit.
    const bool firstPass = ReloadMenu && LoadMenu();
    if (Logoff) break;
    // Taken after every load attempt; this is the history that LoadMenu restores when the next one
    // fails.
    LoadedMenuHistory = MenuHistory;
    const unsigned inputFlags = ShowMenu(firstPass);
    // Automatic items run inside ShowMenu and may have ended the call.
    if (Logoff) break;

    if (const uint32_t minutes = Embedded->TimeRemain(); minutes <= WarningMinutes) {
      Embedded->Printf("\n" LIGHT_MAGENTA "You only have %lu minute(s) left\n", minutes);
    }
    ShowCaller();
    ShowAccess();
    Embedded->DisplayPrompt(Menu->Header.Prompt, Menu->Header.Color, Menu->Header.Hilight);
    CommandLine = Embedded->Input(MaxAnswerLength, inputFlags);
    if (!Embedded->AbortSession()) RunAnswer();
  }
}

// After a failure the caller is where they were, except that a menu which has vanished is not returned to again.
bool TBbs::LoadMenu() {
  ReloadMenu = false;
  if (Menu->Load(MenuName)) {
    LoadedMenuName = MenuName;
    MergedMenus = {MenuIdentity(MenuName)};
    return true;
  }
  Log->Write("!Can't load menu: %s", MenuName);
  // Without the main menu there is nothing to fall back on, so the call ends.
  Logoff = EqualsNoCase(MenuName, Cfg->MainMenu);
  MenuHistory = LoadedMenuHistory;
  // If the failed menu is on top of the restored history, a return would only try it again.
  if (!MenuHistory.empty() && EqualsNoCase(MenuHistory.back(), MenuName)) MenuHistory.pop_back();
  MenuName = LoadedMenuName;
  return false;
}

// MergedMenus starts with the loaded menu, so menus that append each other, or themselves, do not
// go round forever: the second request for a name is refused and logged.
void TBbs::AppendMenu(std::string_view name) {
  const std::string identity = MenuIdentity(name);
  if (std::ranges::count(MergedMenus, identity) == 0 && Menu->Load(name, TMenu::Mode::Insert)) {
    MergedMenus.push_back(identity);
  } else {
    Log->Write("!Can't append menu %s", name);
  }
}

// Runs the automatic items on the way. Returns the input flags for the prompt.
unsigned TBbs::ShowMenu(bool firstPass) {
  unsigned inputFlags = InputHotKey;
  for (bool more = Menu->First(); more && !Embedded->AbortSession(); more = Menu->Next()) {
    // A copy, because an automatic command can change Menu, and with it the current item, while
    // this one is still in use.
    const MENUITEM item = *Menu;
    if (!IsAvailable(item, *User)) continue;
    if (TakesNumber(item)) inputFlags |= InputNumber;
    const bool appends = Runs(item, MenuCommand::AppendMenu);
    // On later passes the appended items are already part of the loaded menu.
    if (!firstPass && (item.FirstTime || appends)) continue;
    if (!item.Display.empty()) Embedded->DisplayPrompt(item.Display, item.Color, item.Hilight);
    if (item.Automatic || appends) ExecuteCommand(item);
  }
  return inputFlags;
}

// Every available item that matches is run, in menu order, so one key can set off several
// commands. Only an aborted session stops the walk early.
void TBbs::RunAnswer() {
  bool matched = false;
  for (bool more = Menu->First(); more && !Embedded->AbortSession(); more = Menu->Next()) {
    const MENUITEM item = *Menu;
    if (!IsAvailable(item, *User) || !KeyMatches(item.Key, CommandLine)) continue;
    matched = true;
    ExecuteCommand(item);
  }
  if (!matched) Embedded->Printf(TText::MenuError);
}

// Runs the first command with the item's code; a code that no family knows does nothing. An empty
// Status leaves the caller's online entry unchanged.
void TBbs::ExecuteCommand(const MENUITEM &item) {
  for (const auto family : Families) {
    for (const TCommand &command : family()) {
      if (!Runs(item, command.Code)) continue;
      Embedded->UnbufferBytes();
      if (!command.Status.empty()) SetUseronRecord(command.Status);
      command.Run(*this, item.Argument);
      return;
    }
  }
}
