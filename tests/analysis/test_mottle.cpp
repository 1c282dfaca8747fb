/*
 * Checks the mottle measure on synthetic pictures whose block means can be worked out by hand.
 * Pictures start uniform, which must give zero, and paintColumns then changes one colour byte in a
 * band of columns so that the expected spread is known. Progress is collected in a vector to check
 * the exact gauge steps. The last tests cover channel clamping, the smallest accepted size and the
 * contrast formula.
 */
#include "analysis/mottle.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace corvala;
using namespace corvala::test;

namespace {
void paintColumns(QImage& image, int from, int to, int byte, std::uint8_t value)
{
    // Both column limits are included, and byte counts within the pixel: 0 blue, 1 green, 2 red.
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x <= to; ++x)
            image.scanLine(y)[3 * x + byte] = value;
}
}  // namespace

TEST(Mottle, UniformPictureHasNoMottleAndTheGaugeStepsByTwenty)
{
    const QImage uniform = uniformField(640, 480, Bgr{90, 120, 150});
    std::vector<int> gauge;
    const double mottle = CalcMottle(viewOf(uniform), [&](int p) { gauge.push_back(p); }, 1);
    EXPECT_DOUBLE_EQ(mottle, 0.0);
    EXPECT_EQ(gauge, (std::vector<int>{0, 20, 40, 60, 80, 100}));
    for (int size : {6, 12, 24, 48, 96})
        EXPECT_DOUBLE_EQ(MottleSpectrum(viewOf(uniform), {}, 1, size, false), 0.0);
}

TEST(Mottle, SpectrumIsTheSpreadOfBlockMeansOverTheCoveredArea)
{
    // Left half 0, right half 255 in the red byte.
    QImage halves = uniformField(640, 480, Bgr{0, 0, 0});
    paintColumns(halves, 320, 639, 2, 255);
    // Size 96: six block columns over 0..575 with means 0, 0, 0, 170, 255, 255.
    const std::vector<double> means = {0, 0, 0, 170, 255, 255};
    // The fourth block covers columns 288 to 383, of which 64 of 96 are 255, hence its mean of
    // 170. All rows are alike, so one row of blocks has the same spread as the whole picture.
    const double mu = (170.0 + 510.0) / 6.0;
    double spread = 0;
    for (double m : means)
        spread += (m - mu) * (m - mu);
    std::vector<int> gauge;
    EXPECT_NEAR(MottleSpectrum(viewOf(halves), [&](int p) { gauge.push_back(p); }, 2, 96, true),
                std::sqrt(spread / 6.0), 1e-9);
    EXPECT_EQ(gauge, (std::vector<int>{0, 100}));
}

TEST(Mottle, ColumnsBeyondTheLastWholeBlockAreIgnored)
{
    QImage image = uniformField(640, 480, Bgr{128, 128, 128});
    paintColumns(image, 600, 639, 0, 0);
    EXPECT_DOUBLE_EQ(MottleSpectrum(viewOf(image), {}, 0, 96, false), 0.0);  // covers 0..575
    // Thirteen blocks of 48 reach column 623, so the last one takes in 24 of the darkened columns.
    EXPECT_GT(MottleSpectrum(viewOf(image), {}, 0, 48, false), 0.0);         // covers 0..623
}

TEST(Mottle, ChannelMeanIsGovernedByTheLastRow)
{
    QImage image = uniformField(640, 480, Bgr{255, 255, 255});
    // Only 1 row in 480 turns black, so a plain mean would still be about 254.5; a result near e
    // shows how much the last row decides.
    std::fill_n(image.scanLine(479), 640 * 3, std::uint8_t{0});
    EXPECT_NEAR(ChannelMean(viewOf(image), 0), std::numbers::e, 0.005);
    const QImage white = uniformField(640, 480, Bgr{255, 255, 255});
    EXPECT_NEAR(ChannelMean(viewOf(white), 0), 1.6, 0.01);
}

TEST(Mottle, ChannelIsClampedAndSmallPicturesAreRefused)
{
    QImage image = uniformField(640, 480, Bgr{10, 20, 30});
    // Only red varies, so a clamp to any other channel would give 0 and fail the comparison below.
    paintColumns(image, 0, 99, 2, 200);
    const double red = CalcMottle(viewOf(image), {}, 2);
    EXPECT_GT(red, 0.0);
    EXPECT_DOUBLE_EQ(CalcMottle(viewOf(image), {}, 200), red);
    EXPECT_DOUBLE_EQ(ChannelMean(viewOf(image), 3), ChannelMean(viewOf(image), 2));

    // The first two sizes each miss the minimum of 640 x 480 by a single pixel.
    for (QSize size : {QSize(639, 480), QSize(640, 479), QSize(320, 240)}) {
        const QImage small = uniformField(size.width(), size.height(), Bgr{});
        EXPECT_THROW(CalcMottle(viewOf(small), {}, 0), AnalysisError);
        EXPECT_THROW(MottleSpectrum(viewOf(small), {}, 0, 6, false), AnalysisError);
        EXPECT_THROW(ChannelMean(viewOf(small), 0), AnalysisError);
    }
}

TEST(Mottle, ContrastSensitivityFormula)
{
    const double f = 5;
    // The 0.57 holds for f = 5 alone and has to change together with f.
    EXPECT_NEAR(ContrastSensitivity(f), 2.6 * (0.0192 + 0.57) * std::exp(-std::pow(0.57, 1.1)), 1e-12);
}
