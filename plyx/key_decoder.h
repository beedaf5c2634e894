#pragma once

#include <optional>

namespace plyx {

class TTerminal;

// A terminal whose meta key sets the eighth bit sends Alt-x as the byte 0xF8, or in UTF-8 as the character U+00F8,
// which is also what a letter with an accent sends. The bytes cannot tell which was meant, so the reader of the key
// decides: while text is typed, such a letter is the character wherever code page 437 has one.
enum class MetaLetters { AltKeys, Text };

// Turns what has been typed into the next key code, if there is one. Sequences that name no key of ours are dropped
// whole. Waits only for the rest of a sequence that has begun.
std::optional<int> decodekey(TTerminal &terminal, MetaLetters metaLetters = MetaLetters::AltKeys);

}  // namespace plyx
