/*
 * Runs whole sessions to their end inside the test. A session reaches the test through the
 * channel, the log, the settings and the stored user record, so Call prepares these before Run and
 * collects the results after it.
 */
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

MENUITEM MenuItem(std::string_view key, MenuCommand command, std::string_view argument, std::string_view display) {
  MENUITEM item;
  item.Key = key;
  item.Command = static_cast<uint16_t>(command);
  item.Argument = argument;
  item.Display = display;
  return item;
}

void TTestSession::AddMenu(std::string_view name, std::initializer_list<MENUITEM> items) const {
  TMenu menu;
  menu.Path = Cfg.MenuDirectory;
  menu.Header.Prompt = Format("%s>", name);
  for (const MENUITEM &item : items) {
    // Assigns just the MENUITEM part of the menu, which Add then takes as its next entry.
    static_cast<MENUITEM &>(menu) = item;
    menu.Add();
  }
  EXPECT_TRUE(menu.Save(name));
}

std::string TTestSession::Call(std::string_view keys) {
  // Stored before the session starts, so that the logon finds the test's current `User`.
  EXPECT_TRUE(User.Update());
  Log.Messages.clear();
  Com.ClearInbound();
  Type(keys);

  TBbs bbs;
  bbs.Com = &Com;
  bbs.Cfg = &Cfg;
  bbs.Log = &Log;
  bbs.Local = true;
  if (Adjust) Adjust(bbs);
  bbs.Run();

  User.GetData(User.Name.Str());
  return TakeText();
}
