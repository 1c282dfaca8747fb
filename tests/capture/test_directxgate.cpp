/*
 * Checks how DirectX version strings are split and compared, and how the gate for 8.1 judges the
 * version found. Splitting and comparing are called directly, while the gate takes its version
 * from the source a ScopedDirectXVersion has put in place, or from the default one. The tests
 * record a version with one registry helper, so the same value can count or be ignored depending
 * on the source in force.
 */
#include "capture/directxgate.h"

#include "app/qavdata_registry.h"

#include <gtest/gtest.h>

namespace {

void recordDirectXVersion(const QString& version)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\DirectX"), QStringLiteral("Version"),
                  version, RegText);
}

}  // namespace

TEST(DirectXGate, VersionsAreSplitIntoFourFieldsAndComparedInOrder)
{
    using Fields = std::array<int, 4>;
    EXPECT_EQ(SplitVersion("4.09.00.0904"), (Fields{4, 9, 0, 904}));
    EXPECT_EQ(SplitVersion("4..1"), (Fields{4, 0, 1, 0}));
    EXPECT_EQ(SplitVersion(".8"), (Fields{0, 8, 0, 0}));
    EXPECT_EQ(SplitVersion("1.2.3.4.5"), (Fields{1, 2, 3, 4}));
    EXPECT_EQ(SplitVersion(""), (Fields{0, 0, 0, 0}));
    EXPECT_EQ(SplitVersion("4.x8.1"), (Fields{4, 0, 1, 0}));  // not a number: 0

    // Fields compare as numbers from the left: "4.08.01" equals "4.8.1", and "4.8.0.9999" is lower
    // because its third field, 0 against 1, decides before 9999 is reached.
    const struct {
        const char* a;
        int result;
    } cases[] = {{"4.09.00.0904", 1}, {"4.08.01.0810", 1}, {"4.08.00.0400", -1}, {"4.8.1", 0},
                 {"4.08.01", 0},      {"", -1},            {"5", 1},             {"4.8.0.9999", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.a, "4.8.1"), c.result) << c.a;
    EXPECT_EQ(CompareVersions("4.8.1", "4.09"), -1);
}

TEST(DirectXGate, TheRegistryValueDecidesAndAMissingKeyFails)
{
    RegistryDirectXVersion registry;
    ScopedDirectXVersion scope(registry);
    EXPECT_EQ(GetDirectXVersion(), QString());
    EXPECT_FALSE(DirectX81Installed());
    recordDirectXVersion("4.08.01.0810");
    EXPECT_EQ(GetDirectXVersion(), "4.08.01.0810");
    EXPECT_TRUE(DirectX81Installed());
    recordDirectXVersion("4.08.00.0400");
    EXPECT_FALSE(DirectX81Installed());
}

TEST(DirectXGate, ByDefaultAnInstallationWithoutDirectXPassesAndARecordedOldVersionFails)
{
    EXPECT_EQ(GetDirectXVersion(), BuiltInDirectXVersion);
    EXPECT_TRUE(DirectX81Installed());
    recordDirectXVersion("4.07.00.0700");
    EXPECT_FALSE(DirectX81Installed());

    FixedDirectXVersion older("4.8.0");
    {
        // The fixed 4.8.0 hides the recorded 4.09 while this scope lasts; afterwards the same
        // recorded value is read and passes.
        ScopedDirectXVersion scope(older);
        recordDirectXVersion("4.09.00.0904");
        EXPECT_FALSE(DirectX81Installed());
    }
    EXPECT_TRUE(DirectX81Installed());
}
