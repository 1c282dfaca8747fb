/*
 * Checks that one named guard keeps a second guard of the same name out for as long as it lives.
 */
#include "platform/singleinstance.h"

#include <gtest/gtest.h>

using namespace corvala;

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes)
{
    auto first = std::make_unique<SingleInstanceGuard>(QStringLiteral("CorvalaFlexo"));
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire());  // asking again keeps it
    {
        SingleInstanceGuard second(QStringLiteral("CorvalaFlexo"));
        EXPECT_FALSE(second.acquire());
    }
    // Destroying the guard is what gives the name up.
    first.reset();
    SingleInstanceGuard third(QStringLiteral("CorvalaFlexo"));
    EXPECT_TRUE(third.acquire());
}
