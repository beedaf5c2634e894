/*
 * Runs the kit on a terminal made of queues. Sleep plays the next step, which may push key codes
 * into the kit or add bytes to Input, and Peek and Skip then hand out those bytes. Draw notes only
 * where cells went, as the text is read back from the kit's own buffer.
 */
#include "tests/support/fake_terminal.h"

#include <utility>

#include "plyx/keyboard.h"
#include "plyx/video.h"
#include "plyx/window.h"

namespace {

// Down to the screen's buffer, whose presence tells the programs that they have a console.
void ForgetKitState() {
  plyx::_vinfo = {};
  plyx::_winfo = {};
  plyx::_kbinfo = {};
}

}  // namespace

TFakeTerminal::TFakeTerminal() {
  ForgetKitState();
  plyx::videoinit(*this);
}

TFakeTerminal::~TFakeTerminal() {
  // Comes before the wipe, which would otherwise take away the state that videoinit set up.
  plyx::closevideo();
  ForgetKitState();
}

TFakeTerminal &TFakeTerminal::Type(std::string_view bytes) {
  // The bytes are copied, as the view may be gone by the time the step is played.
  return Then([this, typed = std::string(bytes)] { Input += typed; });
}

TFakeTerminal &TFakeTerminal::Press(std::vector<int> keys) {
  return Then([keys = std::move(keys)] {
    for (const int key : keys) plyx::kbput(key);
  });
}

TFakeTerminal &TFakeTerminal::Then(std::function<void()> step) {
  Steps.push_back(std::move(step));
  // A new step revives a terminal that had run out.
  RanOut = false;
  return *this;
}

void TFakeTerminal::Draw(int row, int col, std::span<const plyx::Cell> cells) {
  Runs.push_back({row, col, static_cast<int>(cells.size())});
}

bool TFakeTerminal::TakeDamage() { return std::exchange(Damaged, false); }

std::optional<uint8_t> TFakeTerminal::Peek(TDeadline) {
  return Input.empty() ? std::nullopt : std::optional<uint8_t>(Input.front());
}

void TFakeTerminal::Sleep(TDeadline deadline, int descriptor) {
  if (!Steps.empty()) {
    const std::function<void()> step = std::move(Steps.front());
    Steps.pop_front();
    step();
  } else if (StaysConnected) {
    PollUntil(descriptor, POLLIN, deadline);
  } else {
    // Set only by a sleep that finds no step left, so playing the last step does not yet lose the
    // terminal.
    RanOut = true;
  }
}

std::string ScreenText(int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(plyx::readcell(row, col + i).ch);
  return text;
}

std::string ScreenText() {
  std::string text;
  for (int row = 0; row < plyx::ScreenRows; ++row) text += ScreenText(row, 0, plyx::ScreenColumns) + '\n';
  return text;
}

int ScreenAttr(int row, int col) { return plyx::readcell(row, col).attr; }
