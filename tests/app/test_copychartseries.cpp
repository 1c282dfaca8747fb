/*
 * Checks that CopyChartSeries appends copies of a source chart's series to a destination chart, in
 * the source's order and with their points, names and pointer setting.
 */
#include "app/qavdata.h"
#include "platform/widgets/charthelper.h"

#include <gtest/gtest.h>

using namespace corvala;

TEST(CopyChartSeries, AddsCopiesInOrderAfterTheSeriesAlreadyThere)
{
    ChartWidget source;
    ChartLineSeries* reference = source.addLineSeries(QStringLiteral("Reference"));
    reference->append(0, 0);
    reference->append(50, 62.5);
    reference->setPointerVisible(true);
    ChartLineSeries* measured = source.addLineSeries(QStringLiteral("Measured"));
    measured->append(100, 100);

    ChartWidget dest;
    // A series already in the destination must stay and keep the first place, so the copies start
    // at index 1.
    dest.addLineSeries(QStringLiteral("Kept"));
    CopyChartSeries(dest, source);

    const QList<QXYSeries*> copies = dest.seriesList();
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies[0]->name(), QStringLiteral("Kept"));
    EXPECT_EQ(copies[1]->name(), QStringLiteral("Reference"));
    EXPECT_EQ(copies[1]->points(), reference->points());
    EXPECT_EQ(copies[2]->points(), measured->points());
    // The copy must also keep the concrete class, because pointerVisible belongs to
    // ChartLineSeries.
    auto* copiedReference = qobject_cast<ChartLineSeries*>(copies[1]);
    ASSERT_NE(copiedReference, nullptr);
    EXPECT_TRUE(copiedReference->pointerVisible());
    EXPECT_NE(copies[1], reference);  // a copy, not the source's series
}
