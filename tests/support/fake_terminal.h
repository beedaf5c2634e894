// The text-window kit without a terminal.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plyx/terminal.h"

// Starts the kit afresh and is its terminal while it lives. The user's part is a script, of which one step is played
// each time the kit sleeps for a key:
//
//   TFakeTerminal terminal;
//   terminal.Type("abc").Then([] { EXPECT_EQ(ScreenText(3, 1, 3), "abc"); }).Press({plyx::KeyEnter});
//
// When the kit sleeps and no step is left, the terminal is lost, so that dialogs end as with Esc instead of hanging.
// Keys pushed with plyx::kbput need no script.
class TFakeTerminal : public plyx::TTerminal {
 public:
  struct Run {
    int Row, Col, Length;
    bool operator==(const Run &) const = default;
  };

  std::vector<Run> Runs;  // what was drawn
  int Refreshes = 0;
  bool Damaged = false;
  bool Utf8 = false;
  bool StaysConnected = false;  // when set, a sleep after the last step lasts until its deadline

  TFakeTerminal();
  ~TFakeTerminal() override;

  TFakeTerminal &Type(std::string_view bytes);  // as a terminal sends them
  TFakeTerminal &Press(std::vector<int> keys);  // key codes
  TFakeTerminal &Then(std::function<void()> step);
  bool Finished() const { return Steps.empty() && Input.empty(); }

  void Draw(int row, int col, std::span<const plyx::Cell> cells) override;
  void Show(int, int, bool) override { ++Refreshes; }
  bool TakeDamage() override;
  std::optional<uint8_t> Peek(TDeadline deadline) override;
  void Skip() override { Input.erase(0, 1); }
  void Sleep(TDeadline deadline, int descriptor) override;
  bool Lost() const override { return RanOut && Finished(); }
  bool SendsUtf8() const override { return Utf8; }

 private:
  std::deque<std::function<void()>> Steps;
  std::string Input;
  bool RanOut = false;
};

// The kit's buffer, in code page 437: part of a row, and all rows with a line feed after each.
std::string ScreenText(int row, int col, int length);
std::string ScreenText();
int ScreenAttr(int row, int col);
