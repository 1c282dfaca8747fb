/*
 * Checks the small numeric, polygon and drawing helpers of the analysis against values worked out
 * by hand. The numeric tests concentrate on the ends of ranges and on degenerate input such as
 * coincident points. Drawing is checked in two ways: a canvas that merely records plotted points
 * shows the exact path of an outline, and a canvas on a real image shows that indexed values pass
 * through a palette. The lookup table is global, so the fixture resets the state before each test.
 */
#include "analysis/analysishelpers.h"
#include "analysis/picture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace corvala;

namespace {
class AnalysisHelpers : public ::testing::Test {
protected:
    // The lookup test overwrites entries of the global LookupY and expects the identity at its
    // start, so it relies on this reset.
    void SetUp() override { ResetAnalysisState(); }
};

class RecordingCanvas : public AnalysisCanvas {
public:
    int width() const override { return 100; }
    int height() const override { return 100; }
    QRgb pixel(int, int) const override { return 0; }
    void setPixel(int, int, QRgb) override {}
    void drawIndexed(const std::uint8_t*, int, int, qsizetype, const QRgb*) override {}
    std::vector<QPoint> plotted;

protected:
    // DrawContour's lines arrive here one point at a time, so the vector keeps their order as well
    // as their positions.
    void plot(int x, int y) override { plotted.emplace_back(x, y); }
};
}  // namespace

TEST_F(AnalysisHelpers, LookupIsTheIdentityInitiallyAndClampsToTheXTable)
{
    for (double v : {0.0, 1.5, 3.0, 50.0, 92.5, 99.9, 100.0})
        EXPECT_NEAR(LookupInterpolate(v), v, 1e-12) << v;
    LookupY[0] = 7;
    // Entry 24 belongs to X = 100. Input beyond the table does not return it, but it still bends
    // the last interval.
    LookupY[24] = 90;
    EXPECT_DOUBLE_EQ(LookupInterpolate(-5), 0.0);  // the X value, not the corrected 7
    EXPECT_DOUBLE_EQ(LookupInterpolate(120), 100.0);
    EXPECT_NEAR(LookupInterpolate(99), 94, 1e-12);  // between (98, 98) and (100, 90)
    LookupY[12] = 60;  // 50 % measured reads 60 %
    EXPECT_NEAR(LookupInterpolate(50), 60, 1e-12);
    EXPECT_NEAR(LookupInterpolate(52.5), 57.5, 1e-12);  // halfway to (55, 55)
}

TEST_F(AnalysisHelpers, SoftLimitDrawsSharesWithinThreePointsToTheNominal)
{
    // The share is a fraction and the nominal a percentage. Within three points the distance d
    // shrinks to 3 * (d / 3)² points: 1 point becomes 0.33, so 50 % against 51 reads 50.67 %. At d
    // = 3 nothing is taken off, so there is no jump at the limit.
    EXPECT_NEAR(SoftLimit(0.50, 51), 0.51 - 0.03 / 9.0, 1e-12);
    EXPECT_NEAR(SoftLimit(0.50, 51), 0.5067, 1e-4);
    EXPECT_DOUBLE_EQ(SoftLimit(0.50, 54), 0.50);
    EXPECT_DOUBLE_EQ(SoftLimit(0.50, 50), 0.50);
    EXPECT_NEAR(SoftLimit(0.52, 50), 0.50 + 0.03 * (4.0 / 9.0), 1e-12);
}

TEST_F(AnalysisHelpers, ScalarHelpers)
{
    EXPECT_DOUBLE_EQ(SqrtComplement(100), 0.0);
    EXPECT_DOUBLE_EQ(SqrtComplement(150), 0.0);
    // The root of 100 - x: -44 gives sqrt(144) = 12, while values above 100 give 0 and not NaN.
    EXPECT_DOUBLE_EQ(SqrtComplement(-44), 12.0);
    EXPECT_EQ(SignOf(0.0), 0);
    EXPECT_EQ(SignOf(1e-300), 1);
    EXPECT_EQ(SignOf(-3), -1);
    EXPECT_DOUBLE_EQ(PointDistance(1, 2, 4, 6), 5.0);

    const double pi = std::numbers::pi;
    struct Angle {
        double x2, y2, expected;
    };
    // Angles run from just above -pi/2 up to 3 pi/2, so (1, -1) gives -pi/4 and not 7 pi/4.
    // Coincident points give the same 3 pi/2 as (0, -1), so the angle alone cannot tell them
    // apart.
    for (const Angle& a : {Angle{1, 0, 0}, Angle{-1, 0, pi}, Angle{0, -1, 3 * pi / 2}, Angle{0, 1, pi / 2},
                           Angle{0, 0, 3 * pi / 2}, Angle{1, -1, -pi / 4}, Angle{-1, -1, 5 * pi / 4}})
        EXPECT_NEAR(PointAngle(0, 0, a.x2, a.y2), a.expected, 1e-12) << a.x2 << "," << a.y2;
}

TEST_F(AnalysisHelpers, PointLineDistanceUsesTheNearerEndOutsideTheSegmentsLength)
{
    EXPECT_NEAR(PointLineDistance(0, 0, 10, 0, 11, 1), 1.41421356, 1e-8);
    // The point lies over the middle, yet the distance to an end is expected, sqrt(5² + 100²) =
    // 100.1249, and not the perpendicular 100. Points nearer than the segment is long, such as (5,
    // 3), get the perpendicular.
    EXPECT_NEAR(PointLineDistance(0, 0, 10, 0, 5, 100), 100.1249, 1e-4);
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 10, 0, 5, 3), 3.0);
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 10, 0, 5, -3), -3.0);  // signed perpendicular
    // A segment of no length has no direction, so the plain distance to its point is used: 3 and 4
    // give 5.
    EXPECT_DOUBLE_EQ(PointLineDistance(2, 2, 2, 2, 5, 6), 5.0);
}

TEST_F(AnalysisHelpers, OffsetAndNormalizePolygons)
{
    std::vector<QPoint> points = {{0, 0}, {1, 1}, {2, 2}};
    // The last argument is an index and is included: 1 moves points 0 and 1 and leaves the third.
    OffsetPoints(points, QPoint(10, 20), 1);
    EXPECT_EQ(points, (std::vector<QPoint>{{10, 20}, {11, 21}, {2, 2}}));
    OffsetPoints(points, QPoint(1, 1), 7);  // High beyond the array stops at its end
    EXPECT_EQ(points[2], QPoint(3, 3));

    // The first topmost point comes first; then the order is turned when
    // point 1 lies left of the last point.
    std::vector<QPoint> square = {{10, 10}, {0, 10}, {0, 0}, {10, 0}};
    // The list is rotated to start at (0, 0). Point 1 is then (10, 0), to the right of the last
    // point (0, 10), so the order is not turned, and a second call changes nothing.
    NormalizePolygon(square, 4);
    EXPECT_EQ(square, (std::vector<QPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    NormalizePolygon(square, 4);
    EXPECT_EQ(square, (std::vector<QPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

    // Two points stay as they are, although (1, 1) lies higher and would otherwise come first.
    std::vector<QPoint> two = {{5, 5}, {1, 1}};
    NormalizePolygon(two, 2);
    EXPECT_EQ(two, (std::vector<QPoint>{{5, 5}, {1, 1}}));
    NormalizePolygon(two, 40);  // a count beyond the list reads nothing past it
    EXPECT_EQ(two, (std::vector<QPoint>{{5, 5}, {1, 1}}));
}

TEST_F(AnalysisHelpers, DrawContourClosesTheOutline)
{
    RecordingCanvas canvas;
    DrawContour(canvas, nullptr);
    TDotRec dot;
    DrawContour(canvas, &dot);
    EXPECT_TRUE(canvas.plotted.empty());

    // The closing line from (2, 1) back to (0, 0) passes (1, 0.5), which is plotted as (1, 0); its
    // end was already set by the first line.
    dot.ClosedOutline = NewEdgePoint(0, 0);
    dot.ClosedOutline->Next = NewEdgePoint(2, 0);
    dot.ClosedOutline->Next->Next = NewEdgePoint(2, 1);
    DrawContour(canvas, &dot);
    // Each line leaves its end point unset, as the platform's LineTo did.
    EXPECT_EQ(canvas.plotted, (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 0}}));
    FreeEdgeList(dot.ClosedOutline);
}

TEST_F(AnalysisHelpers, ImageCanvasDrawsIndexedValuesThroughThePalette)
{
    // Greys with a few coloured entries, as the segmentation's overlay has
    // them, and a palette with no greys at all; widths around the blocks.
    std::vector<QRgb> overlay(256);
    for (int i = 0; i < 256; ++i)
        overlay[static_cast<std::size_t>(i)] = qRgb(i, i, i);
    overlay[1] = qRgb(127, 0, 0);
    overlay[2] = qRgb(255, 0, 0);
    overlay[200] = qRgb(0, 10, 250);
    std::vector<QRgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = qRgb(i, 255 - i, (7 * i) % 256);
    for (const std::vector<QRgb>* palette : {&overlay, &colours}) {
        for (int width : {1, 31, 32, 33, 70}) {
            SCOPED_TRACE(width);
            const int height = 3;
            // The stride exceeds the width, so code that steps by the width reads wrong values
            // from the second row on.
            const qsizetype stride = width + 5;
            std::vector<std::uint8_t> values(static_cast<std::size_t>(stride * height));
            // Multiples of 5 and 7 bring in the coloured entries often: i = 10 gives 1, i = 5
            // gives 2 and i = 7 gives 200.
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<std::uint8_t>(i % 5 == 0 ? (i % 3) : i % 7 == 0 ? 200 : 37 * i);
            // The picture is one column wider than the values: that column stays.
            QImage image(width + 1, height, QImage::Format_BGR888);
            ImageCanvas canvas(image);
            for (int y = 0; y < height; ++y)
                canvas.setPixel(width, y, qRgb(9, 8, 7));
            canvas.drawIndexed(values.data(), width, height, stride, palette->data());
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(canvas.pixel(x, y), (*palette)[values[static_cast<std::size_t>(y * stride + x)]])
                        << x << ", " << y;
                EXPECT_EQ(canvas.pixel(width, y), qRgb(9, 8, 7));
            }
        }
    }
}
