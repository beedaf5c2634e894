#pragma once

#include <cstdint>
#include <optional>

// Lets the operator choose a menu item's command, first its group and then the command itself. Nothing after Esc.
std::optional<uint16_t> PickMenuCommand();
