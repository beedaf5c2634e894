// The keyboard: a type-ahead queue of key codes (keys.h), filled from the terminal and by kbput. Polling or waiting
// for a key first brings the terminal up to date.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "plyx/keys.h"
#include "vesk_api/support/clock.h"

namespace plyx {

struct HotKey {
  int key = 0;
  std::function<void()> function;
  int replacement = 0;  // what getxch returns once the function has run; 0 makes it wait for another key
};

struct KeyboardInfo {
  std::deque<int> queue;
  std::vector<HotKey> hotKeys;
  std::function<void()> idle;  // called some 50 times a second while the kit waits for a key
  bool inMenu = false;         // a menu or pick list is waiting for its key
  bool fromQueue = false;      // the last key of getxch was queued before the call
  bool typing = false;         // text is being typed: see MetaLetters (key_decoder.h)
};
extern KeyboardInfo _kbinfo;

// While it lives, what is typed is read as text.
class TTypingScope {
 public:
  TTypingScope() : Before(std::exchange(_kbinfo.typing, true)) {}
  TTypingScope(const TTypingScope &) = delete;
  TTypingScope &operator=(const TTypingScope &) = delete;
  ~TTypingScope() { _kbinfo.typing = Before; }

 private:
  bool Before;
};

// Queues one key if the terminal has one. Does not look at the queue.
bool kbhit();
// Whether a key is waiting, in the queue or at the terminal. It stays for getxch.
bool kbmhit();
void kbput(int key);

// Sleeps until a key is waiting (true), or `descriptor` is readable, the deadline passes or a signal arrives (false).
// A lost terminal does not shorten the sleep, so a loop around it never spins; a requested shutdown does.
bool kbwait(TDeadline deadline, int descriptor = -1);

// No key will ever come: there is no terminal, it was lost, or a shutdown was requested.
bool kbclosed();

// Waits for the next key. Hot keys (those of _kbinfo, then those of the newest menu tree) fire only for a key that was
// not queued before the call. Once kbclosed() and the queue is empty it returns KeyEsc at once, which unwinds menus,
// forms and lists; a loop that Esc does not end must test kbclosed() itself.
int getxch();

// getxch for menus and pick lists, which read keys as commands even while text is typed beneath them. Of the hot keys
// only those of _kbinfo fire, as the menu's own are what it chooses among.
int getmenukey();

}  // namespace plyx
