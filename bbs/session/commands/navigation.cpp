// The menu commands that move between menus. The menu that they name is loaded before the next pass.
#include "bbs/session/commands/commands.h"
#include "vesk_api/config.h"

namespace {

// Moves between menus by changing only MenuName, MenuHistory and ReloadMenu; nothing is loaded
// here. The other moves end in Goto, which ignores an empty name, and Gosub makes the same test so
// that it leaves no stray entry in the history.
void Goto(TBbs &bbs, std::string_view menu) {
  if (menu.empty()) return;
  bbs.MenuName = menu;
  bbs.ReloadMenu = true;
}

void Gosub(TBbs &bbs, std::string_view menu) {
  if (!menu.empty()) bbs.MenuHistory.push_back(bbs.MenuName);
  Goto(bbs, menu);
}

void Return(TBbs &bbs, std::string_view) {
  if (bbs.MenuHistory.empty()) return;
  // Goto is given a view of the last entry and copies it into MenuName, so the entry may be
  // removed only afterwards.
  Goto(bbs, bbs.MenuHistory.back());
  bbs.MenuHistory.pop_back();
}

void GotoMain(TBbs &bbs, std::string_view) { Goto(bbs, bbs.Cfg->MainMenu); }

template <auto Move>
void ClearAnd(TBbs &bbs, std::string_view menu) {
  // Clearing comes before the move, so ClearAnd<Gosub> leaves exactly one menu to return to: the
  // one being left.
  bbs.MenuHistory.clear();
  Move(bbs, menu);
}

constexpr TCommand Commands[] = {
    {MenuCommand::GotoMenu, Goto},
    {MenuCommand::GosubMenu, Gosub},
    {MenuCommand::ReturnToPrevious, Return},
    {MenuCommand::ClearMenuStack, [](TBbs &bbs, std::string_view) { bbs.MenuHistory.clear(); }},
    {MenuCommand::ClearGosubMenu, ClearAnd<Gosub>},
    {MenuCommand::ClearGotoMenu, ClearAnd<Goto>},
    {MenuCommand::ReturnToMain, ClearAnd<GotoMain>},
    {MenuCommand::AppendMenu, [](TBbs &bbs, std::string_view menu) { bbs.AppendMenu(menu); }},
};

}  // namespace

TCommands NavigationCommands() { return Commands; }
