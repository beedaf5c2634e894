#pragma once

#include <cstdint>
#include <optional>

// Lets the operator move a marker over the 128 attributes that do not blink. Nothing after Esc.
std::optional<uint8_t> CSelectColorDlg(uint8_t attribute);
