// Work that may run on several threads at once, such as writing to many files whose locks are already held.
#pragma once

#include <functional>
#include <span>

// Runs the tasks, on up to a few threads besides the caller's, and returns once all have ended. Empty ones are passed
// over. The other threads take no signals, so a signal still reaches the thread that awaits them. One thread at a time
// may call this, and a task may not.
void RunTogether(std::span<const std::function<void()>> tasks);
