// Who wrote a message and to whom, as its text tells: a stored header often holds no more than the last hop.
#pragma once

#include <string_view>

#include "mailstore/mailstore.h"

// Both give the loaded header with the names and addresses of the origin line and the MSGID, From and To kludges. A
// line that is malformed changes nothing.

// Every such line counts, and the last one wins.
TMessageHeader HeaderToShow(const TMailStore &message);
// The first line that speaks of the sender decides. The text must have been read unwrapped.
TMessageHeader HeaderToAnswer(const TMailStore &message);

// "zone:net/node[.point][@domain]" and nothing else.
bool IsPlainAddress(std::string_view text);
