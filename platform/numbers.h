#pragma once
// The system's one rounding rule: to the nearest integer, halves to the even
// neighbour. std::round rounds halves away from zero and must not be used for
// shown or stored values. NaN becomes 0 and values beyond the target range
// saturate, so a stray measurement can never turn into undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvala {

inline std::int64_t roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; the program never does.
    const double rounded = std::nearbyint(value);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (rounded >= kTwoTo63)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded < -kTwoTo63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

inline std::int32_t roundHalfEvenInt(double value)
{
    const std::int64_t wide = roundHalfEven(value);
    if (wide > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (wide < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(wide);
}

}  // namespace corvala
