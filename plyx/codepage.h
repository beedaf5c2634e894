// Code page 437, the character set of the cells, against what terminals know.
#pragma once

#include <cstdint>
#include <optional>

namespace plyx {

// The picture of a byte; control bytes have pictures too.
char32_t tounicode(uint8_t ch);
// The byte of the upper half (128-255) that shows this character.
std::optional<uint8_t> fromunicode(char32_t character);
// The nearest ASCII character.
char toplain(uint8_t ch);

}  // namespace plyx
