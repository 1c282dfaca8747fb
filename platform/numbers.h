#pragma once
// The system's rounding: to the nearest integer, halves to the even neighbour.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
namespace corvala {
inline std::int32_t roundHalfEven(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::nearbyint(value));
}
}  // namespace corvala
