// An operator who works dialogs by their labels.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/fake_terminal.h"

// Each call adds steps to the script. Every step must have been played by the time the object goes.
class TDialogUser : public TFakeTerminal {
 public:
  ~TDialogUser() override;

  // Moves the bar to the item with this label, blanks aside, and presses Enter. `skip` passes over its namesakes.
  TDialogUser &Choose(std::string label, int skip = 0);
  // Types a text and Enter.
  TDialogUser &Enter(std::string_view text);
  TDialogUser &Fill(std::string label, std::string_view text) { return Choose(std::move(label)).Enter(text); }
  TDialogUser &Keys(std::vector<int> keys);
  TDialogUser &Escape();
  // Chooses a row of a pick list, counted from 0.
  TDialogUser &Pick(int row);

  TDialogUser &Sees(std::string text);
  TDialogUser &DoesNotSee(std::string text);
  // Sees a message box with this text, and closes it with Ok.
  TDialogUser &Confirms(std::string text) { return Sees(std::move(text)).Choose("Ok"); }
};
