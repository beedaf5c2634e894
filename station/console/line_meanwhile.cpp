#include "station/console/line_meanwhile.h"

#include <utility>
#include <vector>

#include "plyx/keyboard.h"
#include "plyx/video.h"
#include "plyx/window.h"
#include "station/line/line.h"

using namespace plyx;

namespace {

// The log and modem panes come to the top to be written, and a call opens windows of its own. Afterwards the
// sysop's menu or dialog is on top again, as it was, and the kit goes on with the menu and the cursor it had.
class TKitState {
 public:
  TKitState() : Menu(_winfo.menuCurrent) {
    for (const auto &window : _winfo.windows) Order.push_back(window->handle);
    readcur(&Row, &Column);
  }
  TKitState(const TKitState &) = delete;
  TKitState &operator=(const TKitState &) = delete;
  ~TKitState() {
    if (!Order.empty() && whandle() != Order.back()) {
      for (const int handle : Order) {
        if (wfindrec(handle) != nullptr) (void)wactiv(handle);
      }
    }
    _winfo.menuCurrent = Menu;
    gotoxy_(Row, Column);
  }

 private:
  std::vector<int> Order;  // from the bottom up
  MenuRecord *Menu;
  int Row = 0, Column = 0;
};

// A call that runs here waits for keys too, and must not start another step.
void StepLine() {
  const auto self = std::exchange(_kbinfo.idle, nullptr);
  {
    const TKitState kit;
    ModemTimer();
  }
  _kbinfo.idle = self;
}

}  // namespace

TLineMeanwhile::TLineMeanwhile() : Previous(std::exchange(_kbinfo.idle, StepLine)) {}

TLineMeanwhile::~TLineMeanwhile() { _kbinfo.idle = std::move(Previous); }
