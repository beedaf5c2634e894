#pragma once

#include "vesk_api/support/clock.h"

// When EventsTimer is due again.
inline TDeadline EventsT = 0;

// For an idle line: shows the next event, starts the running one once a day, dials the next node that it allows, and
// rebuilds the call queue when another program has asked for that.
void EventsTimer();
