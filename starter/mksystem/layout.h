#pragma once

#include <vector>

#include "starter/mksystem/source.h"

// Writes what the sections describe into the working directory. Stops at the first fault and reports it.
[[nodiscard]] bool LayOut(const std::vector<TSection> &sections);
