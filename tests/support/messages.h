// Putting messages into a base, and seeing what is in one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mailstore/mailstore.h"

// Loads a message from Ann Sender at 2:100/2 to Bob Reader at 2:100/1, written on 24 March 1997 at 10:20:30 and
// arrived a day later.
void ComposeMessage(TMailStore &base, std::string_view subject = "Hello", const TTextLines &lines = {"Text"});
[[nodiscard]] bool AddMessage(TMailStore &base, std::string_view subject = "Hello", const TTextLines &lines = {"Text"});

// These walk the base from its first message.
std::vector<uint32_t> NumbersIn(TMailStore &base);
std::vector<std::string> SubjectsIn(TMailStore &base);

// What cannot be read shows as this, in place of a subject or as the only line.
inline constexpr char UnreadableMessage[] = "(unreadable)";
std::vector<std::string> LinesOf(TMailStore &base, uint32_t number, int width = Unwrapped);
