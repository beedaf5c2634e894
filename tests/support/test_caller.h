// A caller who is logged in, for tests of everything that talks to one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbs/terminal/context.h"
#include "bbs/terminal/embedded.h"
#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/test_system.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/user.h"

// Hangs up when it has been waited on for a minute after its script ended, so a prompt too many cannot hang a test.
class TCallerCom : public TScriptedCom {
 public:
  TDeadline Patience = 0;

 protected:
  void Sleep(TDeadline deadline) override;
};

// What an 80x25 ANSI terminal shows. Rows and columns count from 1.
struct TCallerScreen {
  std::vector<std::string> Rows;  // without trailing blanks
  std::vector<std::vector<int>> Attributes;

  const std::string &Row(int row) const { return Rows.at(row - 1); }
  int Attribute(int row, int column) const { return Attributes.at(row - 1).at(column - 1); }
  std::string Text() const;  // a line feed after each row
};

// "Ann Miller" of "Springfield" is in the user file, with level 10, the password "secret", ANSI, colour, hot keys, 24
// lines and 60 minutes. The configuration is the default one, in a fresh system directory. A fixture may derive from
// it:
//
//   caller.Type("2\r");
//   TSomeFeature(caller.Context()).Run();
//   EXPECT_THAT(caller.Text(), HasSubstr("Done.\n"));
//
// For keys that must come after some output, script `Com` itself. With a real peer, call UseClock(nullptr) first.
class TTestCaller {
 public:
  TFakeClock Clock;
  TTestSystem System;
  TConfig Cfg;
  TLanguage Language;
  TRecordingLog Log;
  TUser User;
  TCallerCom Com;
  TEmbedded Embedded;

  TTestCaller();

  TSessionContext Context() { return {&Embedded, &Cfg, &Log, &User, &Language}; }
  // Also brings back a caller who has hung up.
  TTestCaller &Type(std::string_view keys);

  // What has been sent so far: as it is; without escape sequences and carriage returns; and as it looks.
  const std::string &Output();
  std::string Text();
  // Starts the window kit afresh. A full-screen feature clears the screen as it leaves; one that runs out of keys
  // does not get to, so this then shows where it stood.
  TCallerScreen Screen();
  // Output and Text that start afresh afterwards.
  std::string TakeOutput() { return Com.TakeSent(); }
  std::string TakeText();
};
