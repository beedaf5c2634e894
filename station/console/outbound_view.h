#pragma once

// Draws the first nodes of the call queue. Moves the queue's node cursor.
void RefreshOutbound();
// Rebuilds the queue first.
void RebuildOutbound();
