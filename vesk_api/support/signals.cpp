/*
 * The handlers only set flags, which ordinary code polls: a shutdown request stays set, a reopen
 * request is cleared when taken.
 */
#include "vesk_api/support/signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t shutdownRequested = 0;
volatile std::sig_atomic_t reopenRequested = 0;

}  // namespace

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void CatchShutdownSignals() {
  // No SA_RESTART among the flags, so a blocked wait returns with EINTR.
  struct sigaction action {};
  action.sa_handler = [](int) { shutdownRequested = 1; };
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

bool ShutdownRequested() { return shutdownRequested != 0; }

void RequestShutdown() { shutdownRequested = 1; }

void CatchReopenSignal() {
  struct sigaction action {};
  action.sa_handler = [](int) { reopenRequested = 1; };
  sigaction(SIGHUP, &action, nullptr);
}

bool TakeReopenRequest() {
  if (reopenRequested == 0) return false;
  // Cleared before the caller acts, so a SIGHUP during the reopening counts anew.
  reopenRequested = 0;
  return true;
}
