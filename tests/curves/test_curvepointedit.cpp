// Adding and removing curve points, the points the editor's chart draws, the
// band picture and the deviation axis, without windows.

#include "curves/curvechartparts.h"
#include "curves/curvepointedit.h"

#include <gtest/gtest.h>

#include <QLineSeries>

namespace {
// Point rows from positions and references; "" leaves a cell empty.
CurvePointRows rowsOf(const QList<QPair<QString, QString>>& points)
{
    CurvePointRows rows;
    for (const auto& [pos, ref] : points) {
        // The number is taken before the append, so rows count from 1. The last field, dev, starts
        // empty and is filled by UpdateDeviationCell, so it has to run before the row is stored.
        CurvePointRow row{QString::number(rows.size() + 1), pos, ref, "2", "2", {}};
        UpdateDeviationCell(row);
        rows.append(row);
    }
    return rows;
}

// Each reference equals its position, so a curve built here has no deviation, and a point
// interpolated halfway has a reference equal to its exact middle, such as 12.5 between 10 and 15.
CurvePointRows diagonal(const QList<int>& positions)
{
    QList<QPair<QString, QString>> points;
    for (int pos : positions)
        points.append({QString::number(pos), OneDecimalText(pos)});
    return rowsOf(points);
}

// The field is passed as a pointer to member, so one loop can read any text cell of the rows for a
// whole-column comparison.
QStringList column(const CurvePointRows& rows, QString CurvePointRow::*field)
{
    QStringList texts;
    for (const CurvePointRow& row : rows)
        texts << row.*field;
    return texts;
}

// Both ends are included: range(0, 99) gives 100 values.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int v = from; v <= to; ++v)
        values << v;
    return values;
}
}  // namespace

TEST(AddCurvePoint, PlacesTheNewPointByTheSelectedRow)
{
    struct Case {
        const char* name;
        CurvePointRows rows;
        int selected;
        int newRow;
        QString pos, ref;
    };
    // Selected and new rows count from 1. In the first case row 3 at 50 is selected, so the new
    // point goes between 40 and 50: position 45, reference (38 + 49) / 2 = 43.5. Positions are
    // whole numbers while references keep a decimal, which is why 12.5 gives position 12 but
    // reference 12.5.
    const Case cases[] = {
        {"halfway, reference halfway", rowsOf({{"0", "0.0"}, {"40", "38.0"}, {"50", "49.0"}, {"100", "100.0"}}), 3, 3,
         "45", OneDecimalText(43.5)},
        {"halfway rounds half to even", diagonal({0, 10, 15, 100}), 3, 3, "12", OneDecimalText(12.5)},
        {"after a last point at 90", diagonal({0, 50, 90}), 3, 4, "100", OneDecimalText(100)},
        {"last point at 100: before the selected", diagonal({0, 50, 100}), 3, 3, "75", OneDecimalText(75)},
        {"never before the 0 % point", diagonal({0, 50, 100}), 1, 2, "25", OneDecimalText(25)},
        {"a selection beyond the rows counts as row 1", diagonal({0, 50, 100}), 9, 2, "25", OneDecimalText(25)},
        {"the empty row 2 is reused", rowsOf({{"0", "0.0"}, {"", ""}}), 2, 2, "10", OneDecimalText(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurvePointRows rows = c.rows;
        // AddCurvePoint edits the rows in place, so it works on a copy and the case stays
        // available for the size check below. The second tolerance is passed empty on purpose and
        // must arrive as "1".
        const PointEditResult result = AddCurvePoint(rows, c.selected, "3", "");
        ASSERT_EQ(result.outcome, PointEditResult::Done);
        EXPECT_EQ(result.row, c.newRow);
        const CurvePointRow& point = rows[c.newRow - 1];
        EXPECT_EQ(point.pos, c.pos);
        EXPECT_EQ(point.ref, c.ref);
        EXPECT_EQ(point.tolp, "3");
        EXPECT_EQ(point.toln, "1");
        EXPECT_FALSE(point.dev.isEmpty());
        // Only the last case has an empty position in row 2. There the new point fills that row
        // and the count stays at two; in the other cases one row is added.
        EXPECT_EQ(rows.size(), c.rows.size() + (c.rows[1].pos.isEmpty() ? 0 : 1));
        QStringList numbers;
        for (int i = 1; i <= rows.size(); ++i)
            numbers << QString::number(i);
        // Rows behind an inserted point must be renumbered, so the whole number column is compared
        // with 1 to the row count.
        EXPECT_EQ(column(rows, &CurvePointRow::no), numbers);
    }
}

TEST(AddCurvePoint, HundredPointsTakeNoMoreAndBadNumbersChangeNothing)
{
    // The positions 0 to 99 fill exactly 100 rows. The copy taken next proves that a refused call
    // leaves every cell as it was.
    CurvePointRows full = diagonal(range(0, 99));
    const CurvePointRows before = full;
    EXPECT_EQ(AddCurvePoint(full, 50, "1", "1").outcome, PointEditResult::Refused);
    EXPECT_EQ(full, before);

    // Row 3 is selected, so the unreadable "4x" in row 2 is the neighbour needed for the halfway
    // position. The call hands that text back in badText and must not leave a half-made row
    // behind.
    CurvePointRows broken = rowsOf({{"0", "0.0"}, {"4x", "5.0"}, {"50", "50.0"}, {"100", "100.0"}});
    const CurvePointRows unchanged = broken;
    const PointEditResult result = AddCurvePoint(broken, 3, "1", "1");
    EXPECT_EQ(result.outcome, PointEditResult::BadNumber);
    EXPECT_EQ(result.badText, "4x");
    EXPECT_EQ(broken, unchanged);
}

TEST(RemoveCurvePoint, KeepsTheFixedPointsAndTwoRows)
{
    struct Case {
        const char* name;
        CurvePointRows rows;
        int selected;
        // These flags say that the 0 % or 100 % point is measured; an end point at 0 or 100 can be
        // removed only when its own flag is set.
        bool zero, hundred;
        bool removed;
        QStringList positions;
    };
    // Emptying row 2 also counts as removed. Two rows stay two whichever one is picked. Three rows
    // shrink to two when the measured 0 % point goes, but with neither flag set row 2 is cleared
    // instead and 90 stays in row 3. Selection 0 means no row and changes nothing.
    const Case cases[] = {
        {"a middle point", diagonal({0, 30, 50, 100}), 2, false, false, true, {"0", "50", "100"}},
        {"the 0 % point unless measured", diagonal({0, 50, 100}), 1, false, true, false, {"0", "50", "100"}},
        {"the 0 % point when measured", diagonal({0, 50, 100}), 1, true, false, true, {"50", "100"}},
        {"the 100 % point unless measured", diagonal({0, 50, 100}), 3, true, false, false, {"0", "50", "100"}},
        {"a last point below 100", diagonal({0, 30, 50, 90}), 4, false, false, true, {"0", "30", "50"}},
        {"two points, row 2 emptied", diagonal({0, 100}), 2, true, true, true, {"0", ""}},
        {"two points, row 1 picked: row 2 emptied", diagonal({0, 100}), 1, true, true, true, {"0", ""}},
        {"three points without boxes: row 2 emptied", diagonal({0, 50, 90}), 2, false, false, true, {"0", "", "90"}},
        {"no selected row", diagonal({0, 50, 100}), 0, true, true, false, {"0", "50", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurvePointRows rows = c.rows;
        EXPECT_EQ(RemoveCurvePoint(rows, c.selected, c.zero, c.hundred), c.removed);
        EXPECT_EQ(column(rows, &CurvePointRow::pos), c.positions);
        // The last number must equal the row count, whether a row was taken out or only emptied.
        // Refused removals need no such check, as their positions are compared above.
        if (c.removed) {
            EXPECT_EQ(rows.last().no, QString::number(rows.size()));
        }
    }
}

TEST(ChartPointsOfRows, DrawingLeavesOutAHundredAfterAMissingReference)
{
    const CurvePointRows rows = rowsOf({{"0", "0.0"}, {"40", "38.0"}, {"60", ""}, {"100", "100.0"}});
    const auto all = ChartPointsOfRows(rows);
    ASSERT_TRUE(all);
    // The row at 60 has no reference and is skipped, yet the points after it still count. The
    // extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(all->absolute, (QList<QPointF>{{0, 0}, {40, 38}, {100, 100}}));
    // The deviation is reference minus position: 38 - 40 = -2 at position 40.
    EXPECT_EQ(all->deviation, (QList<QPointF>{{0, 0}, {40, -2}, {100, 0}}));
    const auto drawn = DrawnChartPointsOfRows(rows);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->absolute, (QList<QPointF>{{0, 0}, {40, 38}}));

    // Nothing is drawn before the first row has its deviation.
    CurvePointRows fresh = rows;
    // Only the deviation cell is cleared; the reference stays. The result still holds a value,
    // with empty point lists, so this is not the error case tested below.
    fresh[0].dev.clear();
    EXPECT_TRUE(DrawnChartPointsOfRows(fresh)->absolute.isEmpty());

    CurvePointRows broken = rows;
    // Two commas make the text unreadable as a number. Unlike an empty reference, which is
    // skipped, this gives no result at all, and the offending text comes back through the pointer.
    broken[1].ref = "3,8,1";
    QString bad;
    EXPECT_FALSE(ChartPointsOfRows(broken, &bad));
    EXPECT_EQ(bad, "3,8,1");
}

TEST(DeviationAxis, FitsOneTenthWiderHalvesToEvenNeverBelowEight)
{
    struct Case {
        double smallest, largest;
        AxisLimits limits;
    };
    // Each side is handled on its own: the value times 1.1, rounded to a whole number, and at
    // least 8 away from zero. For -1 and 10 that is -1.1, widened to -8, and 11.
    const Case cases[] = {
        {-1, 10, {-8, 11}},
        {-15, 25, {-16, 28}},  // -16.5 and 27.5: halves to even
        {-25, 15, {-28, 16}},
        {-10.5, 9.5, {-12, 10}},  // -11.55 and 10.45
        {0, 0, {-8, 8}},
        {-3, 7.5, {-8, 8}},  // 8.25 stays within 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.smallest << ".." << c.largest);
        EXPECT_EQ(DeviationAxisLimits(c.smallest, c.largest), c.limits);
    }
}

TEST(BandPicture, MarksThePositionTwentyPixelsWideOnWhite)
{
    // The second argument turns a position into the pixel column of the band's centre. Position 40
    // gives a band centred on column 200 of the 500, coloured from 190 through 210.
    const QImage band = BandPicture(40.0, EditorBandCentre);
    ASSERT_EQ(band.size(), QSize(500, 400));
    EXPECT_EQ(band.format(), QImage::Format_BGR888);
    // The top, a middle and the bottom row are sampled to show that the band runs over the full
    // height.
    for (int y : {0, 199, 399}) {
        EXPECT_EQ(band.pixelColor(189, y), QColor(Qt::white));
        EXPECT_EQ(band.pixelColor(190, y), QColor(241, 239, 226));
        EXPECT_EQ(band.pixelColor(210, y), QColor(241, 239, 226));
        EXPECT_EQ(band.pixelColor(211, y), QColor(Qt::white));
    }
    // Another window's rule moves the band.
    const QImage shifted = BandPicture(40.0, [](double position) { return position; });
    // With the position itself as the centre, the band begins at 40 - 10 = 30, and column 190,
    // coloured before, is white.
    EXPECT_EQ(shifted.pixelColor(30, 5), QColor(241, 239, 226));
    EXPECT_EQ(shifted.pixelColor(190, 5), QColor(Qt::white));

    // Without a position the picture is still made; column 200 is checked because the band's
    // centre would be there for position 40.
    const QImage none = BandPicture(std::nullopt, EditorBandCentre);
    EXPECT_EQ(none.pixelColor(200, 200), QColor(Qt::white));
}

TEST(DragScale, MapsRowsToWholePercentWithinTheRange)
{
    // The plot spans pixel rows 20 to 220, so 100 units over 200 pixels give 0.5 per pixel, and
    // zero lies on the bottom edge. Pixel rows grow downwards, so a smaller row means a higher
    // percentage.
    const auto scale = DragScaleOfPlot(QRectF(40, 20, 300, 200), 0, 100);
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(scale->unitsPerPixel, 0.5);
    EXPECT_DOUBLE_EQ(scale->zeroPixel, 220);
    EXPECT_EQ(DraggedPercent(*scale, 220), 0);
    EXPECT_EQ(DraggedPercent(*scale, 120), 50);
    EXPECT_EQ(DraggedPercent(*scale, 118.9), 51);  // 50.55
    // Row 5 lies above the plot and would give (220 - 5) * 0.5 = 107.5; row 300 lies below it and
    // would give -40. Both are held to the range.
    EXPECT_EQ(DraggedPercent(*scale, 5), 100);
    EXPECT_EQ(DraggedPercent(*scale, 300), 0);
    // A plot without height, or an axis whose ends are equal, has no usable scale, so callers must
    // check the result before reading it.
    EXPECT_FALSE(DragScaleOfPlot(QRectF(40, 20, 300, 0), 0, 100));
    EXPECT_FALSE(DragScaleOfPlot(QRectF(40, 20, 300, 200), 5, 5));
}
