// The line goes on while the sysop has a menu or a dialog open: a call that comes meanwhile is answered, and one that
// was dialled is served. The scheduler waits until the sysop is done.
#pragma once

#include <functional>

// For as long as the object lives, every wait of the window kit for a key takes one step of the line.
class TLineMeanwhile {
 public:
  TLineMeanwhile();
  TLineMeanwhile(const TLineMeanwhile &) = delete;
  TLineMeanwhile &operator=(const TLineMeanwhile &) = delete;
  ~TLineMeanwhile();

 private:
  std::function<void()> Previous;
};
