// Loading and saving `Cfg` under the command line's port and speed, which hold for this run only.
#pragma once

#include <cstdint>
#include <string_view>

// Lays them over `Cfg`. An empty device or a speed of 0 leaves the configured one.
void OverridePort(std::string_view device, uint32_t speed);

// Drops whatever was changed in memory.
void ReloadSettings();
// A port or speed that the sysop has edited is saved, and ends its override.
[[nodiscard]] bool SaveSettings();
