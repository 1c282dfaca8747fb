// How grid columns compare cells when sorted, per sort style.

#include "platform/gridsort.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <algorithm>

using namespace corvala;

namespace {

// Sorts a copy of the cells. The sort is stable, so cells the comparison calls equal stay in their
// given order, which the expected lists with several unreadable cells and the Custom case without
// a comparison depend on.
QStringList sorted(GridSortStyle style, QStringList cells, const QLocale& locale = QLocale::c(),
                   const GridCellComparison& custom = {})
{
    std::stable_sort(cells.begin(), cells.end(), [&](const QString& a, const QString& b) {
        return compareGridCells(style, a, b, custom, locale) < 0;
    });
    return cells;
}

}  // namespace

TEST(GridSort, EachStyleOrdersItsCellsAndPutsUnreadableCellsFirstInTheirOrder)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Unreadable cells rank below readable ones and equal to each other: "" stays ahead of "abc"
    // among the numbers, while "32.01.2024" stays ahead of "" among the dates. In the German case
    // "10.25" lands between "9,75" and "10,5", so a point is still read as a decimal sign there
    // and not as digit grouping, which would make it 1025 and sort it last.
    struct Case {
        GridSortStyle style;
        QLocale locale;
        QStringList cells;
        QStringList expected;
    } cases[] = {
        {GridSortStyle::Numeric, QLocale::c(), {"10", "9.5", "", "-2", "abc", "100"},
         {"", "abc", "-2", "9.5", "10", "100"}},
        {GridSortStyle::Numeric, german, {"10,5", "9,75", "10.25"}, {"9,75", "10.25", "10,5"}},
        {GridSortStyle::Date, QLocale::c(), {"01.02.2024", "31.12.2023", "32.01.2024", "15.01.2024", ""},
         {"32.01.2024", "", "31.12.2023", "15.01.2024", "01.02.2024"}},
        {GridSortStyle::Time, QLocale::c(), {"10:05", "9:30:15", "25:00", "09:30"},
         {"25:00", "09:30", "9:30:15", "10:05"}},
        {GridSortStyle::Text, QLocale::c(), {"b", "a", "c"}, {"a", "b", "c"}},
        {GridSortStyle::Automatic, QLocale::c(), {"10", "9", "2"}, {"2", "9", "10"}},
        {GridSortStyle::Automatic, QLocale::c(), {"02.01.2024", "01.02.2023"}, {"01.02.2023", "02.01.2024"}},
        {GridSortStyle::Custom, QLocale::c(), {"x", "y"}, {"x", "y"}},  // no comparison given: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(sorted(c.style, c.cells, c.locale), c.expected);
    }
}

TEST(GridSort, DatesReadTheLocaleShortFormatBesideTheStoredForm)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    ASSERT_TRUE(gridCellDateKey(QStringLiteral("05.03.2024"), QLocale::c()));
    // The key is year * 10000 + month * 100 + day, here 20240000 + 300 + 5, so comparing keys as
    // plain integers orders the dates.
    EXPECT_EQ(*gridCellDateKey(QStringLiteral("05.03.2024"), QLocale::c()), 20240305);
    const QString shortDate = german.toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    const auto key = gridCellDateKey(shortDate, german);
    ASSERT_TRUE(key) << shortDate.toStdString();
    // A short format may carry a two-digit year, so just month and day are compared: 3 * 100 + 5 =
    // 305.
    EXPECT_EQ(*key % 10000, 305);
}

TEST(GridSort, CustomComparisonDecides)
{
    // A negative result puts the first cell ahead: "a" against "ccc" gives 1 - 3 = -2.
    const GridCellComparison byLength = [](const QString& a, const QString& b) {
        return int(a.size()) - int(b.size());
    };
    EXPECT_EQ(sorted(GridSortStyle::Custom, {"ccc", "a", "bb"}, QLocale::c(), byLength),
              (QStringList{"a", "bb", "ccc"}));
}
