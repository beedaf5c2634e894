// The menu commands that belong to no feature: logoff, who is online, display files, doors and the version.
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/questions.h"
#include "common/version.h"
#include "vesk_api/config.h"
#include "vesk_api/user.h"
#include "vesk_api/useron.h"

namespace {

// Serves the commands that need neither mail, message areas nor the library, only the terminal,
// the user and the configuration. Most write straight to bbs.Embedded; Logoff merely sets a flag
// on the session and ends nothing itself, so a caller who does not answer yes just stays. It
// mentions tagged files first, while the caller can still go back for them.
void Logoff(TBbs &bbs, std::string_view) {
  if (const uint16_t tagged = bbs.User->FileTag.FileCount; tagged != 0) bbs.Embedded->Printf(TText::HaveTagged, tagged);
  if (AskYesNo(*bbs.Embedded, TText::Disconnect, DefaultNo, "why_hu") == true) bbs.Logoff = true;
}

void ListOnlineUsers(TBbs &bbs, std::string_view) {
  TEmbedded &terminal = *bbs.Embedded;
  terminal.Printf(TText::OnlineTitle, bbs.Cfg->SystemName);
  terminal.Printf(TText::OnlineHeader);
  TUseron line(bbs.Cfg->SystemPath);
  // First and Next move the same object from entry to entry, so its fields are valid only until
  // the next step. With no entry at all, just the title and the header appear.
  for (bool more = line.First(); more; more = line.Next()) {
    terminal.Printf(TText::OnlineEntry, line.Name, line.Task, line.Speed, line.Status, line.City);
  }
  terminal.Printf("\n");
}

void ShowVersion(TBbs &bbs, std::string_view) {
  TEmbedded &terminal = *bbs.Embedded;
  terminal.Printf("\f\n" LIGHT_MAGENTA "%s %s\n", SystemProductName, SystemVersion);
  // The date and time are those at which this source file was compiled, so rebuilding other files
  // alone leaves them unchanged.
  terminal.Printf(LIGHT_GREEN " Version: Compiled on %s at %s (%s)\n", __DATE__, __TIME__, __VERSION__);
  terminal.Printf("Computer: AT-class\n      OS: Linux (ELF)\n\n");
  terminal.DisplayFile("version");
}

constexpr TCommand Commands[] = {
    {MenuCommand::Logoff, Logoff, "Logoff"},
    {MenuCommand::OnlineUsers, ListOnlineUsers},
    {MenuCommand::DisplayFile, [](TBbs &bbs, std::string_view name) { bbs.Embedded->DisplayFile(name); }},
    {MenuCommand::RunExternal, [](TBbs &bbs, std::string_view door) { bbs.Embedded->RunExternal(door); },
     "External door"},
    {MenuCommand::PressEnter, [](TBbs &bbs, std::string_view) { bbs.Embedded->PressEnter(); }},
    {MenuCommand::Version, ShowVersion},
};

}  // namespace

TCommands GeneralCommands() { return Commands; }
