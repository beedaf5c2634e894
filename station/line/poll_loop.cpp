#include "station/line/poll_loop.h"

#include <algorithm>
#include <utility>

#include "plyx/keyboard.h"
#include "station/console/keys.h"
#include "station/console/screen.h"
#include "station/line/line.h"
#include "station/line/scheduler.h"
#include "vesk_api/support/signals.h"

namespace {

constexpr int64_t FirstSchedulerRun = 50;
// A signal that comes just before a sleep does not end it.
constexpr int64_t LongestSleep = Seconds(1);
// A poll is one attempt, usually run by cron: a modem that stays mute must not keep the station for ever.
constexpr unsigned PollInitTries = 3;

// Sleeps until the line has something to do or `idleUntil` finds it idle, and serves a key. False to leave the loop.
bool Rest(TDeadline idleUntil) {
  TDeadline deadline = std::min(NextModemStep(), TimerSet(LongestSleep));
  if (Status == STATUS_IDLE) deadline = std::min(deadline, idleUntil);
  const int modem = Modem->Port->Descriptor();
  if (!HasConsole()) {
    PollUntil(modem, POLLIN, deadline);
  } else if (plyx::kbclosed()) {
    return false;  // the console's terminal has gone: SIGHUP only reopens the log
  } else if (WaitForKey(deadline, modem) && !HandleOperatorKey(plyx::getxch())) {
    return false;
  }
  return !ShutdownRequested();
}

}  // namespace

void ServeLine() {
  EventsT = TimerSet(FirstSchedulerRun);
  do {
    ModemTimer();
    if (Status == STATUS_IDLE && TimeUp(EventsT) && !ShutdownRequested()) EventsTimer();
  } while (Rest(EventsT));
}

void PollOnce(std::string_view target) {
  bool dialled = false;
  do {
    ModemTimer();
    if (Status == STATUS_INIT && !Modem->Usable() && !Modem->Port->Lost) return;
    if (Unanswered >= PollInitTries) return;
    if (Status == STATUS_IDLE && (std::exchange(dialled, true) || !Dial(target, UnknownAddress::DialAsTyped))) return;
  } while (Rest(0));
}
