// Stored counters stop at their limits rather than wrap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

template <typename Counter>
constexpr Counter Saturate(int64_t value) {
  static_assert(sizeof(Counter) < sizeof(int64_t));
  using Limits = std::numeric_limits<Counter>;
  return static_cast<Counter>(std::clamp<int64_t>(value, Limits::min(), Limits::max()));
}

// `amount` may be negative.
template <typename Counter>
[[nodiscard]] constexpr Counter SaturatingAdd(Counter counter, int64_t amount) {
  return Saturate<Counter>(counter + amount);
}
