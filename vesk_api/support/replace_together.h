// Replacing files that only make sense together, such as an index and its data. Both operations need the files' lock.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "vesk_api/support/file.h"

using TNewFiles = std::deque<TScratchFile>;  // in the order of the paths

// Replaces all the files by what `write` makes, or none of them. The first one is always replaced first.
[[nodiscard]] bool ReplaceTogether(const std::vector<std::string> &paths,
                                   const std::function<bool(TNewFiles &)> &write);

// Completes or abandons a replacement that a killed process left half done. To precede every opening of the files.
[[nodiscard]] bool SettleReplacement(const std::vector<std::string> &paths);
