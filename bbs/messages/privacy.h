// Whose a message is, and who may see it. Always pass the header as it is stored, never one that ShownHeader made.
#pragma once

#include <cstdint>

#include "bbs/terminal/context.h"
#include "mailstore/mailstore.h"

// The caller goes by name and real name, in any letter case; an empty name is nobody's. Private mail written here to
// another system is not addressed to a caller who happens to have the addressee's name.
bool IsAddressedTo(const TSessionContext &caller, const TMessageHeader &message);
bool IsWrittenBy(const TSessionContext &caller, const TMessageHeader &message);
// Either of the two.
bool IsOwn(const TSessionContext &caller, const TMessageHeader &message);

// The privacy rule: a private message is for its sender and its addressee only.
bool MaySee(const TSessionContext &caller, const TMessageHeader &message);

// Reads the header afresh and, when the message is addressed to the caller, sets or clears Received. True when that
// changed the stored flag.
bool SetReceived(const TSessionContext &caller, TMailStore &base, uint32_t number, bool received);
