// Help categories. Menus and forms keep that of the item or field under the cursor in `_winfo.helpCategory`; a program
// that sets `_winfo.helpRecord` also has it saved around nested work.
#pragma once

#include <array>

#include "plyx/errors.h"

namespace plyx {

constexpr int HelpStackDepth = 20;

struct HelpRecord {
  std::array<int, HelpStackDepth> stack{};
  int top = -1;
};

ErrorCode whelpush();
ErrorCode whelpushc(int category);
ErrorCode whelpop();

// Pushes the current category, and pops it again if that worked. Leaves the error code alone.
class THelpScope {
 public:
  THelpScope();
  ~THelpScope();
  THelpScope(const THelpScope &) = delete;
  THelpScope &operator=(const THelpScope &) = delete;

 private:
  bool Pushed;
};

}  // namespace plyx
