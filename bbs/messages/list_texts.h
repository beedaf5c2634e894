// The wording that several lists of messages, mail and areas have in common.
#pragma once

#include "bbs/terminal/embedded.h"
#include "mailstore/mailstore.h"

// The plain list of what was found in the areas or in the mailbox: the heading of a page, and the loaded header's row.
inline constexpr int FoundHeadingRows = 2;
void ShowFoundHeading(TEmbedded &terminal);
void ShowFoundRow(TEmbedded &terminal, TMailStore &base);

// The two rows below a pick list: "To highlight `entry` ... RETURN `verb` it."
void ShowPickListKeys(TEmbedded &terminal, std::string_view entry, std::string_view verb);
