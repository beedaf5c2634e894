// How the stand-alone programs come by their configuration.
#pragma once

#include <string_view>

#include "vesk_api/config.h"

// Loads line 1's settings. An empty name is taken from VESK_CONFIG or VESK_CHANNEL, and else is the usual one.
// Whatever cannot be read leaves the defaults. False when that hides a mistake: the configuration file was named, or
// is there, and could not be read. The caller goes on with `EnterSystemDirectory`.
bool LoadConfiguration(TConfig &config, std::string_view configName, std::string_view channelName = {});
