// The station's view of the outbound directory: whom there is mail for, and whom the running event lets it call.
#pragma once

#include <string_view>

#include "vesk_api/events.h"
#include "vesk_api/outbound.h"

// Another program creates this file to have the queue rebuilt.
inline constexpr std::string_view RescanMarker = "rescan.now";

// Scans the outbound directory as it is configured now, and logs that.
void RebuildQueue();
// The two halves of RebuildQueue, for a caller that adds to the queue in between.
void ScanOutbound();
void LogQueueSize();

// The outbound directory as it is configured now.
TOutboundTree ConfiguredOutbound();

// A zone or net that the text leaves out is that of the main address.
ADDR CompleteAddress(std::string_view text);

// Outside events, one that allows and asks for nothing. Never marks an event as started.
EVENT RunningEvent();
bool IsCallable(const TNodeQueue &node, const EVENT &event);
