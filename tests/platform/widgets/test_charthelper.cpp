// The chart helper: clicks and drags that name a point, zoom and its undo, the
// back image and per-point colours as drawn, a copy that renders the same
// picture as its original, and charts with no points, one point or no area.

#include "platform/widgets/charthelper.h"
#include "tests/support/axislabels.h"
#include "tests/support/renderchecker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace corvala;

namespace {

const QColor bandColour(241, 239, 226);
const QColor navy(0, 0, 128);

class ShownChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(500, 400);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }

    QPoint at(double x, double y) const
    {
        const auto pos = chart.positionOf(QPointF(x, y));
        EXPECT_TRUE(pos.has_value());
        return pos ? pos->toPoint() : QPoint();
    }

    ChartLineSeries* curve(std::initializer_list<QPointF> points)
    {
        ChartLineSeries* series = chart.addLineSeries();
        for (const QPointF& p : points)
            series->append(p);
        return series;
    }

    ChartWidget chart;
};

// The curve and target windows' back image: white with a band at a position.
QImage bandImage(double position)
{
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double x = position / 100 * 500;
    painter.fillRect(QRectF(x - 10, 0, 20, 400), bandColour);
    return image;
}

// A chart that uses every look the windows use.
void dressChart(ChartWidget& chart)
{
    chart.setTitle(QStringLiteral("Curve 1 - Deviation"));
    chart.setAxisRange(Qt::Vertical, -13, 8);
    chart.setAxisIncrement(Qt::Vertical, 2);
    chart.setBackImage(bandImage(40));

    ChartLineSeries* zero = chart.addLineSeries(QStringLiteral("Zero"));
    zero->setPen(QPen(Qt::black, 1));
    zero->append(0, 0);
    zero->append(100, 0);
    zero->setPointerVisible(false);

    ChartLineSeries* reference = chart.addLineSeries(QStringLiteral("Reference"));
    reference->setPen(QPen(Qt::lightGray, 2));
    reference->setPointerStyle(ChartLineSeries::PointerStyle::Circle);
    for (int x = 0; x <= 100; x += 20)
        reference->append(x, (x - 50) / 10.0);

    ChartLineSeries* measured = chart.addLineSeries(QStringLiteral("Measure"));
    measured->setPen(QPen(Qt::lightGray, 2));
    measured->setPointerStyle(ChartLineSeries::PointerStyle::Diamond);
    measured->setMarksVisible(true);
    measured->setMarksColor(Qt::darkGreen);
    measured->setMarksFontColor(Qt::white);
    measured->appendPoint(10, 2.4, Qt::red);
    measured->appendPoint(40, -12, navy);
    measured->appendPoint(70, 5.5, navy);

    ChartLineSeries* inactive = chart.addLineSeries(QStringLiteral("Absolute"));
    inactive->append(0, -13);
    inactive->append(100, 8);
    inactive->setVisible(false);
}

}  // namespace

TEST_F(ShownChart, ClickNamesTheNearestPointOfTheSeriesHit)
{
    ChartLineSeries* series = curve({{0, 0}, {50, 40}, {100, 100}});
    ChartLineSeries* hidden = curve({{50, 40}});
    hidden->setVisible(false);
    QSignalSpy clicks(&chart, &ChartWidget::seriesClicked);

    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at(50, 40) + QPoint(2, -1));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].value<QXYSeries*>(), series);
    EXPECT_EQ(clicks[0][1].toInt(), 1);

    // On the line near its end: the nearest point is the last one.
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at(90, 88));
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[1][1].toInt(), 2);

    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, at(20, 80));
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(ShownChart, DraggedPointReportsTheValueUnderTheMouseWithinTheAxis)
{
    ChartLineSeries* series = curve({{0, 0}, {50, 40}, {100, 100}});
    QObject::connect(&chart, &ChartWidget::seriesClicked, &chart, [this](QXYSeries* s, int index, Qt::MouseButton) {
        if (index > 0)
            chart.beginPointDrag(s, index);
    });
    QList<QPointF> values;
    QObject::connect(&chart, &ChartWidget::pointDragged, &chart, [&](QXYSeries* s, int index, const QPointF& value) {
        values.append(value);
        s->replace(index, s->at(index).x(), value.y());
    });
    QSignalSpy ended(&chart, &ChartWidget::pointDragEnded);

    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, at(50, 40));
    ASSERT_TRUE(chart.isDraggingPoint());
    EXPECT_EQ(chart.viewport()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(chart.viewport(), at(50, 70));
    QTest::mouseMove(chart.viewport(), QPoint(at(50, 70).x(), 0));  // above the plot area
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, QPoint(at(50, 70).x(), 0));

    ASSERT_EQ(values.size(), 2);
    EXPECT_NEAR(values[0].y(), 70, 0.5);
    EXPECT_DOUBLE_EQ(values[1].y(), 100);
    EXPECT_DOUBLE_EQ(series->at(1).y(), 100);
    EXPECT_DOUBLE_EQ(series->at(1).x(), 50);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0][1].toInt(), 1);
    EXPECT_FALSE(chart.isDraggingPoint());
    EXPECT_NE(chart.viewport()->cursor().shape(), Qt::CrossCursor);

    // The first point starts no drag here, so a press there and a move report nothing.
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, at(0, 0));
    QTest::mouseMove(chart.viewport(), at(10, 50));
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, at(10, 50));
    EXPECT_EQ(values.size(), 2);
}

TEST_F(ShownChart, ZoomByRectangleAndUndo)
{
    curve({{0, 0}, {100, 100}});
    chart.setZoomEnabled(true);
    QSignalSpy zoomed(&chart, &ChartWidget::zoomed);
    QSignalSpy undone(&chart, &ChartWidget::zoomUndone);

    const QPoint from = at(20, 80);
    const QPoint to = at(60, 20);
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart.viewport(), to);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(zoomed.size(), 1);
    EXPECT_TRUE(chart.isZoomed());
    EXPECT_NEAR(chart.bottomAxis()->min(), 20, 0.5);
    EXPECT_NEAR(chart.bottomAxis()->max(), 60, 0.5);
    EXPECT_NEAR(chart.leftAxis()->min(), 20, 0.5);
    EXPECT_NEAR(chart.leftAxis()->max(), 80, 0.5);

    // Dragging up and to the left undoes the zoom.
    QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, at(50, 30));
    QTest::mouseMove(chart.viewport(), at(30, 60));
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, at(30, 60));
    ASSERT_EQ(undone.size(), 1);
    EXPECT_FALSE(chart.isZoomed());
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->min(), 0);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->max(), 100);
    EXPECT_DOUBLE_EQ(chart.leftAxis()->max(), 100);

    // A range the window sets ends a zoom: undo no longer restores the old one.
    chart.zoomTo(QRectF(at(10, 90), at(50, 10)));
    chart.setAxisRange(Qt::Horizontal, 0, 100);
    chart.undoZoom();
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->max(), 100);
    EXPECT_NEAR(chart.leftAxis()->max(), 90, 0.5);
    EXPECT_EQ(undone.size(), 1);
}

TEST_F(ShownChart, BackImageIsStretchedOverThePlotAreaAndPointsTakeTheirColours)
{
    chart.setBackImage(bandImage(40));
    ChartLineSeries* series = chart.addLineSeries();
    series->setPen(QPen(Qt::lightGray, 2));
    series->setPointerSize(3);
    series->appendPoint(20, 30, Qt::red);
    series->appendPoint(80, 30, navy);
    const QImage image = chart.toImage();

    const auto pixel = [&](double x, double y) { return image.pixelColor(at(x, y)); };
    EXPECT_EQ(pixel(41, 55), bandColour);  // beside the grid line at 40
    EXPECT_EQ(pixel(38.5, 55), bandColour);  // the band spans 20 of the image's 500 pixels
    EXPECT_EQ(pixel(36, 55), QColor(Qt::white));
    EXPECT_EQ(pixel(20, 30), QColor(Qt::red));
    EXPECT_EQ(pixel(80, 30), navy);

    series->setPointColor(0, QColor());  // back to the series colour
    series->setPointerColor(Qt::green);
    EXPECT_EQ(chart.toImage().pixelColor(at(20, 30)), QColor(Qt::green));
}

TEST_F(ShownChart, PointerBrushPatternFillsWithVerticalLines)
{
    ChartLineSeries* series = chart.addLineSeries();
    series->setPointerStyle(ChartLineSeries::PointerStyle::Rectangle);
    series->setPointerSize(6);
    series->setPointerColor(Qt::red);
    series->append(45, 45);  // clear of the grid lines
    const auto rowColours = [&] {
        const QImage image = chart.toImage();
        const QPoint centre = at(45, 45);
        QSet<QRgb> colours;
        for (int dx = -4; dx <= 4; ++dx)
            colours.insert(image.pixel(centre + QPoint(dx, -3)));
        return colours;
    };
    EXPECT_EQ(rowColours(), QSet<QRgb>{QColor(Qt::red).rgb()});

    series->setPointerBrushStyle(Qt::VerPattern);
    EXPECT_EQ(rowColours(), (QSet<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::white).rgb()}));

    ChartWidget copy;
    copyChart(copy, chart);
    const auto* copied = qobject_cast<ChartLineSeries*>(copy.seriesList().value(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pointerBrushStyle(), Qt::VerPattern);
}

TEST_F(ShownChart, CopyRendersTheSamePictureAsTheOriginal)
{
    dressChart(chart);
    ChartWidget copy;  // never shown, as a report's chart
    copy.resize(chart.size());
    copy.addLineSeries()->append(50, 50);  // copyChart drops what the copy held
    copyChart(copy, chart);

    const QImage original = chart.toImage();
    EXPECT_TRUE(test::renderingMatches(QStringLiteral("chart-copy"), original, copy.toImage()));

    ASSERT_EQ(copy.seriesList().size(), 4);
    const auto* measured = qobject_cast<ChartLineSeries*>(copy.seriesList()[2]);
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->name(), "Measure");
    EXPECT_EQ(measured->pointerStyle(), ChartLineSeries::PointerStyle::Diamond);
    EXPECT_TRUE(measured->marksVisible());
    EXPECT_EQ(measured->points(), chart.seriesList()[2]->points());
    EXPECT_EQ(measured->pointColor(0), QColor(Qt::red));
    EXPECT_FALSE(copy.seriesList()[3]->isVisible());

    chart.copyToClipboard();
    EXPECT_TRUE(test::renderingMatches(QStringLiteral("chart-clipboard"), original,
                                       QApplication::clipboard()->image()));

    // The copies are the copy's own: changing the original leaves them.
    chart.seriesList()[2]->clear();
    EXPECT_EQ(measured->count(), 3);
}

TEST(ChartHelper, CopyChartSeriesAddsCopiesOfTheSameClassAfterTheSeriesThereAre)
{
    ChartWidget source;
    ChartWidget dest;
    auto* plain = new QLineSeries;
    plain->setName(QStringLiteral("plain"));
    plain->append(1, 2);
    plain->setPen(QPen(Qt::magenta, 3));
    source.addSeries(plain);
    source.addLineSeries(QStringLiteral("ours"))->appendPoint(3, 4, Qt::red);
    dest.addLineSeries(QStringLiteral("kept"));

    copyChartSeries(dest, source);
    const QList<QXYSeries*> list = dest.seriesList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->name(), "kept");
    EXPECT_EQ(list[1]->name(), "plain");
    EXPECT_EQ(qobject_cast<ChartLineSeries*>(list[1]), nullptr);
    EXPECT_EQ(list[1]->pen(), QPen(Qt::magenta, 3));
    EXPECT_EQ(list[1]->points(), QList<QPointF>{QPointF(1, 2)});
    ASSERT_NE(qobject_cast<ChartLineSeries*>(list[2]), nullptr);
    EXPECT_EQ(qobject_cast<ChartLineSeries*>(list[2])->pointColor(0), QColor(Qt::red));
    EXPECT_TRUE(list[2]->attachedAxes().contains(dest.leftAxis()));

    // A plain series takes the look its class shares with ours.
    QLineSeries plainLook;
    auto* ours = qobject_cast<ChartLineSeries*>(list[2]);
    ours->setPen(QPen(Qt::darkCyan, 2));
    ours->setName(QStringLiteral("designed"));
    copySeriesLook(plainLook, *ours);
    EXPECT_EQ(plainLook.name(), "designed");
    EXPECT_EQ(plainLook.pen(), QPen(Qt::darkCyan, 2));
    EXPECT_EQ(plainLook.count(), 0);
}

TEST(ChartHelper, NoPointsOnePointAndNoAreaAreHandled)
{
    QWidget window;
    window.resize(300, 200);
    ChartWidget& chart = *new ChartWidget(&window);
    ChartLineSeries* empty = chart.addLineSeries();
    ChartLineSeries* single = chart.addLineSeries();
    single->setMarksVisible(true);
    single->append(50, 50);
    chart.setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(chart.toImage().isNull());
    const auto pos = chart.positionOf(QPointF(50, 50));
    ASSERT_TRUE(pos);
    const auto hit = chart.hitTest(*pos);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->series, single);
    EXPECT_EQ(hit->index, 0);
    empty->setPointColor(0, Qt::red);  // no such point: ignored
    EXPECT_FALSE(empty->pointColor(0).isValid());

    // An axis without a range maps nothing.
    chart.setAxisRange(Qt::Horizontal, 50, 50);
    EXPECT_FALSE(chart.valueAt(QPointF(100, 100)));
    EXPECT_FALSE(chart.hitTest(*pos));
    EXPECT_FALSE(chart.toImage().isNull());
    chart.setAxisRange(Qt::Horizontal, 0, 100);

    // A chart of no size (a report's printable before it is placed).
    ChartWidget flat;
    flat.addLineSeries()->append(50, 50);
    flat.resize(0, 0);
    flat.setZoomEnabled(true);
    EXPECT_TRUE(flat.toImage().isNull());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    flat.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_FALSE(flat.valueAt(QPointF(0, 0)));
    EXPECT_FALSE(flat.positionOf(QPointF(50, 50)));
    EXPECT_FALSE(flat.hitTest(QPointF(0, 0)));
    flat.zoomTo(QRectF(0, 0, 100, 100));
    EXPECT_FALSE(flat.isZoomed());

    // A printable of no size paints nothing.
    QImage device(10, 10, QImage::Format_RGB32);
    device.fill(Qt::black);
    QPainter painter(&device);
    chart.renderTo(&painter, QRectF());
    flat.renderTo(&painter, QRectF(0, 0, 10, 10));
    painter.end();
    EXPECT_EQ(device.pixelColor(5, 5), QColor(Qt::black));
}

TEST(ChartHelper, MarkTextShowsUpToThreeDecimals)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{43.5, "43.5"}, {100, "100"}, {-2.25, "-2.25"}, {1234.56789, "1,234.568"}, {0.0004, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(chartMarkText(c.value), QString::fromLatin1(c.text)) << c.value;
}
TEST(AxisLabelStepTest, LabelsTheFewestStepsThatLeaveEachLabelItsRoom)
{
    struct Case {
        double min, max, increment, axisPixels, labelPixels;
        int step;
    };
    const Case cases[] = {
        {0, 100, 10, 300, 20, 1},    // 11 labels in 220 pixels
        {-8, 8, 2, 180, 20, 1},      // 9 labels, exactly their room
        {-8, 8, 2, 179, 20, 2},      // one pixel short: -8, -4, 0, 4, 8
        {-26, 26, 2, 210, 21, 3},    // a far-off patch: 27 labels; every 6: -24..24
        {-10, 8, 2, 40, 20, 5},      // -10 and 0 only
        {0, 100, 10, 10, 20, 10},    // no room for two: the ends
        {0, 100, 0, 300, 20, 1},     // no increment
        {5, 5, 2, 300, 20, 1},       // an empty range
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxisLabelStep(c.min, c.max, c.increment, c.axisPixels, c.labelPixels), c.step)
            << c.min << ".." << c.max << " on " << c.axisPixels;
}

// A deviation of 79.7 makes the value axis -8..88 at the increment of 2: on
// a chart of a window's height its labels stand every few increments, each
// whole and clear of the next, and every increment keeps its grid line.
TEST_F(ShownChart, AWideValueAxisLabelsOnlyWhatFitsAndKeepsEveryGridLine)
{
    chart.resize(500, 340);
    chart.setAxisRange(Qt::Vertical, -8, 88);
    chart.setAxisIncrement(Qt::Vertical, 2);
    curve({{0, -8}, {100, 79.7}});
    QTest::qWait(50);
    const QValueAxis* axis = chart.leftAxis();
    EXPECT_GT(axis->tickInterval(), 2);
    EXPECT_EQ(int(std::lround(axis->tickInterval() / 2)), axis->minorTickCount() + 1) << "every step keeps its line";
    EXPECT_EQ(chart.axisIncrement(Qt::Vertical), 2);
    const QList<QRectF> shown = ShownValueAxisLabels(chart);
    ASSERT_GE(shown.size(), 4);
    ExpectLabelsApart(shown);

    // A copy (as a report prints it) keeps the increment and spaces its own labels.
    ChartWidget copy;
    copy.resize(500, 340);
    copyChart(copy, chart);
    copy.settleLayout();
    EXPECT_EQ(copy.axisIncrement(Qt::Vertical), 2);
    EXPECT_GT(copy.leftAxis()->tickInterval(), 2);
}
