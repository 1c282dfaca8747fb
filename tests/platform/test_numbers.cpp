/*
 * Checks rounding to integers with ties going to the even neighbour, and clamping at the limits of
 * the 64-bit and 32-bit results.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <limits>

using corvala::roundHalfEven;
using corvala::roundHalfEvenInt;

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndExtremesSaturate)
{
    const struct {
        double in;
        // Both 1.5 and 2.5 give 2, while 2.4999 and 2.5001 go to their nearest neighbour because
        // they are no exact ties.
        std::int64_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {-7.6, -8}, {12.0, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;

    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfEven(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(roundHalfEven(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());
    // 3e9 would fit 64 bits but exceeds 2147483647, so this variant clamps it.
    EXPECT_EQ(roundHalfEvenInt(3e9), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundHalfEvenInt(-3e9), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(roundHalfEvenInt(-3.5), -4);
}
