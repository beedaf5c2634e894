#pragma once

#include <optional>

namespace plyx {

class TTerminal;

// Turns what has been typed into the next key code, if there is one. Sequences that name no key of ours are dropped
// whole. Waits only for the rest of a sequence that has begun.
std::optional<int> decodekey(TTerminal &terminal);

}  // namespace plyx
