#include "analysis/singledot.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvala;
using namespace corvala::test;

namespace {

std::array<QPoint, 5> frameOf(int width, int height)
{
    return {QPoint(20, 20), QPoint(width - 20, 20), QPoint(width - 20, height - 20), QPoint(20, height - 20),
            QPoint(20, 20)};
}

int countColour(const AnalysisCanvas& canvas, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            n += canvas.pixel(x, y) == colour;
    return n;
}

struct Measured {
    int count;
    QPoint centre;
    double variance;
    TCircle circle;
};

Measured measure(const QImage& picture, QImage& shown, TCircle circle, double factor = 1.2, bool dark = true)
{
    ImageCanvas canvas(shown);
    QPoint centre;
    double variance = -1;
    const int count = MeasureSingleDot(canvas, viewOf(picture), frameOf(picture.width(), picture.height()), circle,
                                       128, 0, factor, dark, centre, variance);
    return {count, centre, variance, circle};
}

}  // namespace

TEST(SingleDot, MeasuresADotClickedOnItsCentre)
{
    SingleDotSpec spec;
    spec.radius = 10;
    const QImage picture = singleDot(spec);
    QImage shown = picture.copy();
    const Measured m = measure(picture, shown, TCircle{320, 240, 15});
    EXPECT_EQ(m.centre, QPoint(320, 240));
    EXPECT_EQ(m.circle.X, 320);
    EXPECT_EQ(m.circle.Y, 240);
    EXPECT_EQ(m.circle.R, 9);  // (19 + 19) div 4 for the pixels that vote dark
    EXPECT_NEAR(m.count, std::numbers::pi * 100, 35);
    EXPECT_GT(m.variance, 0.0);
    // The counted pixels are yellow; inside the box widened by 8 the
    // surroundings got their colours back.
    ImageCanvas canvas(shown);
    EXPECT_EQ(canvas.pixel(320, 240), kMarkYellow);
    EXPECT_EQ(canvas.pixel(320, 240 + 16), qRgb(235, 235, 235));
}

TEST(SingleDot, AFailedSearchDrawsTheBlueLineAndLeavesTheCircle)
{
    const QImage picture = uniformField(640, 480, kPaper);
    QImage shown = picture.copy();
    const Measured m = measure(picture, shown, TCircle{320, 240, 15});
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.centre, QPoint(320, 240));
    EXPECT_DOUBLE_EQ(m.variance, 0.0);
    EXPECT_EQ(m.circle.R, 15);
    // After 100 legs (2550 tested pixels) the spiral stands 25 up and left.
    ImageCanvas canvas(shown);
    EXPECT_EQ(canvas.pixel(320, 240), kMarkBlue);
    EXPECT_EQ(canvas.pixel(296, 216), kMarkBlue);
    EXPECT_NE(canvas.pixel(295, 215), kMarkBlue);
    EXPECT_EQ(countColour(canvas, kMarkBlue), 25);
}

TEST(SingleDot, AFrameOutsideThePictureMeasuresNothing)
{
    SingleDotSpec spec;
    const QImage picture = singleDot(spec);
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    TCircle circle{320, 240, 15};
    QPoint centre;
    double variance = -1;
    std::array<QPoint, 5> frame = frameOf(640, 480);
    frame[2] = QPoint(640, 470);
    EXPECT_EQ(MeasureSingleDot(canvas, viewOf(picture), frame, circle, 128, 0, 1.2, true, centre, variance), 0);
    EXPECT_EQ(shown, picture);
    EXPECT_DOUBLE_EQ(variance, 0.0);
}

TEST(SingleDot, GrowthStopsAtTheCircleLimitWithoutRedMarks)
{
    SingleDotSpec spec;
    spec.radius = 40;
    const QImage picture = singleDot(spec);
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    TCircle circle{320, 240, 10};
    QPoint centre;
    double variance = 0;
    // Stop the routine's later steps from hiding the growth: look at the marks
    // of a dark dot grown inside the limit 12.
    MeasureSingleDot(canvas, viewOf(picture), frameOf(640, 480), circle, 128, 0, 1.2, true, centre, variance);
    int redInside = 0;
    for (int y = 240 - 30; y <= 240 + 30; ++y)
        for (int x = 320 - 30; x <= 320 + 30; ++x)
            if (std::hypot(x - 320, y - 240) < 30 && canvas.pixel(x, y) == kMarkRed)
                ++redInside;
    EXPECT_EQ(redInside, 0);
    EXPECT_NEAR(circle.R, 11, 1);  // the grown part is the disc of radius 12
}

TEST(SingleDot, LargeDotLowInATallPictureGrowsWithoutRecursion)
{
    SingleDotSpec spec;
    spec.width = 1000;
    spec.height = 1400;
    spec.centreX = 500;
    spec.centreY = 950;
    spec.radius = 300;
    const QImage picture = singleDot(spec);
    QImage shown = picture.copy();
    const Measured m = measure(picture, shown, TCircle{500, 950, 320}, 1.5);
    EXPECT_EQ(m.centre, QPoint(500, 950));
    // The box starts from the picture's height: its top is the dot's (650),
    // not row 480, so the radius is the dot's.
    EXPECT_NEAR(m.circle.R, 300, 1);
    EXPECT_NEAR(m.count, std::numbers::pi * 300 * 300, 4000);
}
