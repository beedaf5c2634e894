/*
 * Sets up a caller on a scripted line, and turns what was sent to it into plain text or a picture
 * of the screen. Type queues keys in Com, the code under test talks through Embedded, and the
 * output gathers in Com. Output, Text and Screen leave it there, so they can be used one after the
 * other; TakeText removes it.
 */
#include "tests/support/test_caller.h"

#include <gtest/gtest.h>

#include "comm/ansi_display.h"
#include "plyx/plyx.h"
#include "tests/support/fake_terminal.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

std::string WithoutSequences(std::string_view output) {
  std::string text;
  for (size_t i = 0; i < output.size(); i++) {
    if (output.substr(i, 2) == "\x1B[") {
      // Stops at the letter that ends the sequence, which the loop then steps over: of
      // "\x1B[1;31mHi" only "Hi" is left. A sequence cut short finds no end; without the min, i++
      // would wrap to 0 and begin again.
      i = std::min(output.find_first_not_of("0123456789;", i + 2), output.size());
    } else if (output[i] != '\r') {
      text += output[i];
    }
  }
  return text;
}

}  // namespace

void TCallerCom::Sleep(TDeadline deadline) {
  // Patience is 0 until the first wait after the script's end, which starts the minute. A later
  // wait that finds it over drops the carrier.
  if (!Finished()) {
    Patience = 0;
  } else if (Patience == 0) {
    Patience = TimerSet(Seconds(60));
  } else if (TimeUp(Patience)) {
    CarrierUp = false;
  }
  TScriptedCom::Sleep(deadline);
}

std::string TCallerScreen::Text() const {
  std::string text;
  for (const std::string &row : Rows) text += row + '\n';
  return text;
}

TTestCaller::TTestCaller() {
  Cfg.Default();
  EXPECT_TRUE(Cfg.EnterSystemDirectory());

  User.Name = User.RealName = "Ann Miller";
  User.City = "Springfield";
  User.Level = 10;
  User.Ansi = User.Color = User.HotKey = User.MorePrompt = 1;
  User.ScreenHeight = 24;
  User.ScreenWidth = ScreenColumns;
  User.SetPassword("secret");
  EXPECT_TRUE(User.Add());

  Embedded.Com = &Com;
  Embedded.User = &User;
  Embedded.Language = &Language;
  Embedded.Cfg = &Cfg;
  Embedded.Log = &Log;
  Embedded.TextFiles = Cfg.GeneralTextDirectory;
  Embedded.StartTime = Now();
  Embedded.TimeLimit = 60;
  Embedded.FollowUser();
}

TTestCaller &TTestCaller::Type(std::string_view keys) {
  Com.CarrierUp = true;
  // A minute that had run out before would otherwise end the call again once these keys are used
  // up.
  Com.Patience = 0;
  Embedded.AbortFlag = false;
  Com.Say(keys);
  return *this;
}

const std::string &TTestCaller::Output() {
  Com.UnbufferBytes();
  return Com.Sent;
}

std::string TTestCaller::Text() { return WithoutSequences(Output()); }

std::string TTestCaller::TakeText() { return WithoutSequences(TakeOutput()); }

TCallerScreen TTestCaller::Screen() {
  const TFakeTerminal terminal;
  plyx::wopen(0, 0, ScreenRows - 1, ScreenColumns - 1, plyx::BoxNone, plyx::NormalAttr, plyx::NormalAttr);
  TAnsiDisplay display;
  // Replays everything since the output was last taken, as cursor and colours depend on what came
  // before.
  for (const char byte : Output()) display.Put(byte);

  TCallerScreen screen;
  for (int row = 0; row < ScreenRows; row++) {
    screen.Rows.emplace_back(TrimRight(ScreenText(row, 0, ScreenColumns)));
    std::vector<int> &attributes = screen.Attributes.emplace_back();
    for (int column = 0; column < ScreenColumns; column++) attributes.push_back(ScreenAttr(row, column));
  }
  return screen;
}
