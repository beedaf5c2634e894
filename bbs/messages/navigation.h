// Finding one's way through a base. Callers see and type positions; bases and last-read pointers go by numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "bbs/terminal/context.h"
#include "mailstore/mailstore.h"

using TMessageFilter = std::function<bool(const TMessageHeader &)>;

// The nearest message above or below `from` that passes the filter, with its header loaded; 0 when there is none. Then
// the base holds some other header, which may be one that the caller must not see.
uint32_t FindMessage(TMailStore &base, uint32_t from, bool forward, const TMessageFilter &wanted);

// A typed position; 0 for what is no number, and the greatest for what is too large.
uint32_t TypedPosition(std::string_view answer);
// The number from which a forward search meets that position first; nothing is met when it lies beyond the last.
uint32_t NumberBefore(TMailStore &base, uint32_t position);

struct TReadingStart {
  std::optional<uint32_t> From;  // for FindMessage; nothing after Enter alone, and when the session aborts
  bool Forward = true;
};

// Asks for a position, F for the first message or L for the last. `inputFlags` are the terminal's.
TReadingStart AskWhereToStart(const TSessionContext &caller, TMailStore &base, bool offerNew, unsigned inputFlags = 0);

// Asks for a position until it is not beyond the last; 0 for none. The display codes follow each complaint.
uint32_t AskWhichToErase(TEmbedded &terminal, TMailStore &base, std::string_view afterComplaint = {});

// The caller's pointer into an area: 0 without a tag, which storing creates.
uint32_t LastReadIn(TUser &user, std::string_view area);
void StoreLastRead(TUser &user, std::string_view area, uint32_t number);
