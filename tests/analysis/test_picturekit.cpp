#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace corvala::test;

namespace {
double inkShareOf(const QImage& image)
{
    // Coverage back from the blue byte: 235 paper, 30 ink.
    double total = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            total += (235.0 - image.constScanLine(y)[3 * x]) / 205.0;
    return total / (double(image.width()) * image.height());
}
}  // namespace

TEST(PictureKit, ScreensCarryTheirDotAreaAndSingleDotsTheirSize)
{
    for (double area : {0.05, 0.3, 0.5, 0.7, 0.95}) {
        ScreenSpec spec;
        spec.width = 400;
        spec.height = 300;
        spec.lpi = 150;
        spec.angleDegrees = 15;
        spec.dotArea = area;
        const RenderedScreen screen = renderScreen(spec);
        EXPECT_NEAR(screen.inkShare, area, 0.02) << area;
        EXPECT_NEAR(inkShareOf(screen.image), screen.inkShare, 0.003) << area;
    }
    // Round ink dots at every tone: apart below pi/4, the paper between
    // them gone on the lattice axis above it.
    for (double area : {0.6, 0.7, 0.8, 0.9}) {
        ScreenSpec spec;
        spec.width = 400;
        spec.height = 300;
        spec.lpi = 100;  // a period of 100 pixels
        spec.dotArea = area;
        spec.roundInkDots = true;
        spec.originX = spec.originY = 0.5;
        const RenderedScreen screen = renderScreen(spec);
        EXPECT_NEAR(screen.inkShare, area, 0.01) << area;
        const int between = screen.image.constScanLine(100)[3 * 150];
        EXPECT_EQ(between, area < 0.785 ? kPaper.b : kInk.b) << area;
    }
    SingleDotSpec dot;
    dot.radius = 12;
    const QImage single = singleDot(dot);
    EXPECT_NEAR(inkShareOf(single) * 640 * 480, std::numbers::pi * 144, 2.0);
}
