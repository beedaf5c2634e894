// Whole sessions for tests: the caller of TTestCaller, who has not logged on yet.
//
//   TTestSession board;
//   board.AddMenu("main", {MenuItem("W", MenuCommand::OnlineUsers)});
//   EXPECT_THAT(board.Visit("W"), HasSubstr("Ann Miller"));
#pragma once

#include <functional>
#include <initializer_list>

#include "bbs/session/bbs.h"
#include "bbs/session/menu_commands.h"
#include "tests/support/test_caller.h"
#include "vesk_api/menu.h"

MENUITEM MenuItem(std::string_view key, MenuCommand command, std::string_view argument = {},
                  std::string_view display = {});

class TTestSession : public TTestCaller {
 public:
  static constexpr std::string_view AnnLogsOn =
      "ann miller\ry"
      "secret\r";

  std::function<void(TBbs &)> Adjust;  // optional: sees each session, a local one so far, before it runs

  // With an empty main menu.
  TTestSession() { AddMenu("main", {}); }

  // The menu's prompt is its name and '>'.
  void AddMenu(std::string_view name, std::initializer_list<MENUITEM> items) const;

  // Runs a session to its end, which is a hang-up when the keys run out, and gives its text. `Log` holds this call
  // alone afterwards, and `User` what is now stored under its name.
  std::string Call(std::string_view keys);
  // The same, with the keys typed after Ann's logon.
  std::string Visit(std::string_view keys) { return Call(std::string(AnnLogsOn).append(keys)); }
};
