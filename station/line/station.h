#pragma once

#include "station/line/command_line.h"

// One run of the station, from loading the configuration to the orderly shutdown. False, with the reason on standard
// error and no file touched, when the system directory cannot be entered.
[[nodiscard]] bool RunStation(const TCommandLine &commandLine);
