#include "app/qavdata.h"

#include <gtest/gtest.h>

TEST(ProgramVersionText, KindSelectsHowManyPartsAreShown)
{
    const corvala::FileVersion v{2, 1, 5, 37, true};
    EXPECT_EQ(ProgramVersionText(3, v), QStringLiteral("2.1.5"));
    EXPECT_EQ(ProgramVersionText(4, v), QStringLiteral("2.1.5.37"));
    EXPECT_EQ(ProgramVersionText(1, v), QStringLiteral("2.1"));
    EXPECT_EQ(ProgramVersionText(0, v), QStringLiteral("2.1"));
    EXPECT_EQ(ProgramVersionText(4, corvala::FileVersion{}), QString());
    // The program's own version has four parts.
    EXPECT_EQ(ProgramVersionText(4).count('.'), 3);
}
