#pragma once
// Exact forms of the system's rounding for the analysis formulas whose
// operands are integers or short table decimals (0.9, 0.8, the threshold
// positions): binary doubles would move ties such as 0.9 * 5 = 4.5 off their
// exact value, so these round the true quotient, halves to the even neighbour.

#include <cstdint>
#include <cstdlib>

#include "platform/numbers.h"

namespace corvala {

// round(numerator / denominator) for a non-zero denominator.
inline std::int64_t roundRatioHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {  // floor division
        quotient -= 1;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += 1;
    return quotient;
}

// round(decimal * value), where decimal is a table constant with at most six
// decimal places, taken at its decimal value.
inline std::int64_t roundDecimalTimes(double decimal, std::int64_t value)
{
    constexpr std::int64_t kMillionths = 1000000;
    const std::int64_t scaled = roundHalfEvenInt(decimal * static_cast<double>(kMillionths));
    return roundRatioHalfEven(scaled * value, kMillionths);
}

}  // namespace corvala
