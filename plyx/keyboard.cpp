#include "plyx/keyboard.h"

#include <algorithm>

#include "plyx/key_decoder.h"
#include "plyx/terminal.h"
#include "plyx/window.h"
#include "vesk_api/support/signals.h"

namespace plyx {

KeyboardInfo _kbinfo;

namespace {

// In hundredths of a second. Even without an idle function a sleep ends, as a signal may have come just before it.
constexpr int IdleSleep = 2;
constexpr int LongestSleep = 50;

// False when the keyboard closed instead.
bool awaitkey() {
  videoupdate();
  while (_kbinfo.queue.empty()) {
    if (kbclosed()) return false;
    if (kbhit()) break;
    if (_kbinfo.idle) _kbinfo.idle();
    if (!_kbinfo.queue.empty() || kbclosed()) continue;
    activeterminal()->Sleep(TimerSet(_kbinfo.idle ? IdleSleep : LongestSleep), -1);
  }
  return true;
}

// The function may open windows and run menus. It is a copy, as it may also do away with the record it came from.
void runhotkey(std::function<void()> function) {  // NOLINT(performance-unnecessary-value-param)
  MenuRecord *const menu = _winfo.menuCurrent;
  const size_t trees = _winfo.menuTrees.size();
  int row = 0;
  int col = 0;
  readcur(&row, &col);
  if (function) function();
  if (_winfo.menuTrees.size() >= trees) _winfo.menuCurrent = menu;
  gotoxy_(row, col);
}

// What is left of the key after any hot key has had it; 0 for nothing.
int applyhotkeys(int key, bool menuItems) {
  if (const auto hot = std::ranges::find(_kbinfo.hotKeys, key, &HotKey::key); hot != _kbinfo.hotKeys.end()) {
    const int replacement = hot->replacement;
    runhotkey(hot->function);
    return replacement;
  }
  if (const MenuItemRecord *item = menuItems ? wmenuihotkey(key) : nullptr) {
    runhotkey(item->selectFunction);
    return 0;
  }
  return key;
}

// `queued`: the key was queued before the call.
int takekey(bool queued, bool menuItems) {
  while (true) {
    if (!awaitkey()) return KeyEsc;
    const int key = _kbinfo.queue.front();
    _kbinfo.queue.pop_front();
    const int result = queued ? key : applyhotkeys(key, menuItems);
    _kbinfo.fromQueue = queued;
    if (queued || result != 0) return result;
    queued = !_kbinfo.queue.empty();
  }
}

}  // namespace

bool kbhit() {
  videoupdate();
  TTerminal *terminal = activeterminal();
  const MetaLetters metaLetters = _kbinfo.typing ? MetaLetters::Text : MetaLetters::AltKeys;
  const std::optional<int> key = terminal != nullptr ? decodekey(*terminal, metaLetters) : std::nullopt;
  if (key) kbput(*key);
  return key.has_value();
}

bool kbmhit() {
  if (_kbinfo.idle) _kbinfo.idle();
  return !_kbinfo.queue.empty() || kbhit();
}

void kbput(int key) { _kbinfo.queue.push_back(key); }

bool kbwait(TDeadline deadline, int descriptor) {
  if (kbmhit()) return true;
  if (ShutdownRequested()) return false;
  if (kbclosed()) {
    PollUntil(descriptor, POLLIN, deadline);
    return false;
  }
  activeterminal()->Sleep(deadline, descriptor);
  return !_kbinfo.queue.empty() || kbhit();
}

bool kbclosed() { return activeterminal() == nullptr || activeterminal()->Lost() || ShutdownRequested(); }

int getxch() { return takekey(!_kbinfo.queue.empty(), true); }

int getmenukey() {
  _kbinfo.inMenu = true;
  const bool typing = std::exchange(_kbinfo.typing, false);
  const int key = takekey(!_kbinfo.queue.empty(), false);
  _kbinfo.typing = typing;
  _kbinfo.inMenu = false;
  return key;
}

}  // namespace plyx
