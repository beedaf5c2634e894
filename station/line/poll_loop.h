// The loop that drives the line, the scheduler and the operator's keys. It sleeps whenever none has anything to do.
#pragma once

#include <string_view>

// Until the operator leaves or a signal asks for the end.
void ServeLine();
// The same without the scheduler, and only until one attempt to call the address or number is over.
void PollOnce(std::string_view target);
