#include "app/langtext.h"
#include "app/valuetexts.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(ValueTexts, UnitConversionsKeepTheTwoDecimalFormAndPassOtherTexts)
{
    struct Case {
        QString text;
        int mode;
        QString toInch;
    };
    const Case toInch[] = {{"40", 1, "101.60"}, {"2000", 2, "3.10"}, {"50", 3, "1.97"}, {"-", 1, "-"}, {"40", 4, "40"}};
    for (const Case& c : toInch)
        EXPECT_EQ(MetricToInch(c.text, std::uint8_t(c.mode)), c.toInch) << c.text.toStdString();

    EXPECT_EQ(InchToMetric("3.10", 2, true), "2000");
    EXPECT_EQ(InchToMetric("1.60", 2, false), "1032.26");
    EXPECT_EQ(InchToMetric("254.00", 1, true), "100.00");
    EXPECT_EQ(InchToMetric("1.99", 3, true), "51");
    EXPECT_EQ(InchToMetric("abc", 2, true), "");
    EXPECT_EQ(InchToMetric("3", 5, true, "kept"), "kept");
}

TEST(ValueTexts, ConversionsUseTheLocalesSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MetricToInch("40", 1), "101,60");
    EXPECT_EQ(InchToMetric("1,60", 2, false), "1032,26");
    EXPECT_EQ(InchToMetric("1.60", 2, false), "") << "a point is no separator here";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ValueTexts, ColourNameOfTheSettingsCode)
{
    for (int n = 260; n <= 264; ++n)
        gsLangText.set(n, QStringLiteral("text %1").arg(n));
    EXPECT_EQ(ColorCodeText("41"), "text 264 - text 261");
    EXPECT_EQ(ColorCodeText("4"), "Auto");
    EXPECT_EQ(ColorCodeText("49"), "Auto");
    EXPECT_EQ(ColorCodeText("3x"), "text 263");
    EXPECT_EQ(ColorCodeText("9"), "");
    EXPECT_EQ(ColorCodeText(""), "");
}

}  // namespace
