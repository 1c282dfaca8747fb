/*
 * Checks free functions that turn displayed texts into other texts or dates: metric and inch
 * values, colour codes and day-month-year dates. The conversions follow the process-wide default
 * QLocale and the colour names come from the shared gsLangText table, so the tests set that state
 * themselves.
 */
#include "app/langtext.h"
#include "app/valuetexts.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <stdexcept>

namespace {

TEST(ValueTexts, UnitConversionsKeepTheTwoDecimalFormAndPassOtherTexts)
{
    struct Case {
        QString text;
        int mode;
        QString toInch;
    };
    // Mode 1 multiplies by 2.54 (40 gives 101.60), mode 2 divides by 645.16 (2000 gives 3.10) and
    // mode 3 by 25.4; mode 4 and a text without a number come back unchanged.
    const Case toInch[] = {{"40", 1, "101.60"}, {"2000", 2, "3.10"}, {"50", 3, "1.97"}, {"-", 1, "-"}, {"40", 4, "40"}};
    for (const Case& c : toInch)
        EXPECT_EQ(MetricToInch(c.text, std::uint8_t(c.mode)), c.toInch) << c.text.toStdString();

    EXPECT_EQ(InchToMetric("3.10", 2, true), "2000");
    // Without the flag mode 2 keeps two decimals: 1.60 * 645.16 = 1032.256, shown as 1032.26. With
    // it, modes 2 and 3 give whole numbers.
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
    // The default locale outlives this test, and the other conversions expect a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ValueTexts, ColourNameOfTheSettingsCode)
{
    for (int n = 260; n <= 264; ++n)
        gsLangText.set(n, QStringLiteral("text %1").arg(n));
    // A digit n picks text 260 + n, so 4 gives 264 and 1 gives 261.
    EXPECT_EQ(ColorCodeText("41"), "text 264 - text 261");
    EXPECT_EQ(ColorCodeText("4"), "Auto");
    EXPECT_EQ(ColorCodeText("49"), "Auto");
    EXPECT_EQ(ColorCodeText("3x"), "text 263");
    EXPECT_EQ(ColorCodeText("9"), "");
    EXPECT_EQ(ColorCodeText(""), "");
}

TEST(ValueTexts, DayMonthYearTextToDate)
{
    EXPECT_EQ(DMYToDate("07.03.2024"), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(DMYToDate("29/02/2024"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))) << "any separator";
    // A wrong length or a part that is 0 (or no number) gives now.
    for (const char* now : {"7.3.2024", "00.03.2024", "07.xx.2024", "07.03.0000", ""}) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime date = DMYToDate(QString::fromLatin1(now));
        EXPECT_GE(date, before) << now;
        EXPECT_LE(date, QDateTime::currentDateTime()) << now;
    }
    for (const char* impossible : {"07.13.2024", "30.02.2023", "32.01.2024"})
        EXPECT_THROW(DMYToDate(QString::fromLatin1(impossible)), std::invalid_argument) << impossible;
}

}  // namespace
