#include "analysis/analysisrecords.h"
#include "analysis/exactround.h"
#include "analysis/tonelevels.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

using namespace corvala;
using namespace corvala::test;

namespace {
class ToneLevels : public ::testing::Test {
protected:
    void SetUp() override { ResetAnalysisState(); }
};

// Vertical stripes 20 pixels wide: dark value 40 from column 0, light 200.
QImage stripes(int width, int height)
{
    QImage image = uniformField(width, height, Bgr{200, 200, 200});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 20) % 2 == 0)
                std::fill_n(image.scanLine(y) + 3 * x, 3, std::uint8_t{40});
    return image;
}

THistogram smoothedStripesHistogram()
{
    THistogram h{};
    h[40] = h[200] = 15360;  // 48 rows x 320 columns each
    SmoothHistogram(h);
    return h;
}
}  // namespace

TEST_F(ToneLevels, BuildHistogramsSamplesTheTopTenthAndSumsDarkishPixels)
{
    QImage image = uniformField(30, 25, Bgr{10, 150, 250});
    // Row 2 is the first row outside the top tenth (25 div 10 = 2 rows).
    std::fill_n(image.scanLine(2), 90, std::uint8_t{0});
    image.scanLine(0)[0] = 200;  // one pixel without a byte below 128
    gHistograms[0][256] = 77;

    BuildHistograms(viewOf(image));

    EXPECT_EQ(gHistograms[0][10], 59);
    EXPECT_EQ(gHistograms[0][200], 1);
    EXPECT_EQ(gHistograms[1][150], 60);
    EXPECT_EQ(gHistograms[2][250], 60);
    EXPECT_EQ(gHistograms[3][5], 60);
    EXPECT_EQ(gHistograms[0][0], 0);
    EXPECT_EQ(gHistograms[0][256], 77);  // bin 256 is never cleared
    EXPECT_DOUBLE_EQ(gChannelMean[0], 59 * 10.0);
    EXPECT_DOUBLE_EQ(gChannelMean[1], 59 * 150.0);
    EXPECT_DOUBLE_EQ(gChannelMean[2], 59 * 250.0);
}

TEST_F(ToneLevels, SmoothingLeavesBins252And253AndSwapsTheLastMeans)
{
    THistogram h{};
    for (int i = 0; i < 256; ++i)
        h[i] = i;
    h[256] = 999;
    SmoothHistogram(h);
    EXPECT_EQ(h[0], 1);    // (0 + 1 + 2) div 3
    EXPECT_EQ(h[1], 1);    // (0 + 1 + 2 + 3) div 4
    EXPECT_EQ(h[100], 100);
    EXPECT_EQ(h[251], 251);
    EXPECT_EQ(h[252], 252);
    EXPECT_EQ(h[253], 253);
    EXPECT_EQ(h[254], 253);  // m(253)
    EXPECT_EQ(h[255], 252);  // m(252)
    EXPECT_EQ(h[256], 999);
}

TEST_F(ToneLevels, EmptyHistogramGivesTheStatedDefaults)
{
    gPlateTypeIdx = 1;
    THistogram h{};
    ValleyTrace trace;
    std::int32_t level = -1;
    const std::int32_t t = HistogramLevels(h, PictureView{}, 0, level, &trace);
    EXPECT_EQ(trace.darkEnd, 160);
    EXPECT_EQ(trace.lightEnd, 170);
    EXPECT_EQ(trace.start, 163);  // (L + 2 D) div 3
    EXPECT_EQ(trace.lo, 160);
    EXPECT_EQ(trace.hi, 170);
    EXPECT_DOUBLE_EQ(trace.darkSharePercent, 0.0);
    EXPECT_EQ(t, 165);
    EXPECT_EQ(level, 164);  // 160 + round(0.9 * 5): the tie 4.5 goes to 4
}

TEST_F(ToneLevels, BitSevenMovesTheStartOfTheLightSearch)
{
    gPlateTypeIdx = 1;
    THistogram h{};
    h[30] = h[31] = 50;
    h[244] = h[245] = 50;
    ValleyTrace trace;
    std::int32_t level = 0;
    HistogramLevels(h, PictureView{}, 0, level, &trace);
    EXPECT_EQ(trace.lightEnd, 245);  // search from 255
    PlateTypeTable[1].Algorithmus &= ~0x80;
    HistogramLevels(h, PictureView{}, 0, level, &trace);
    EXPECT_EQ(trace.lightEnd, 30 + 10);  // search from 240 finds no pair above D + 10
}

TEST_F(ToneLevels, StartValueWeighsCountsByTheirLowSixteenBits)
{
    gPlateTypeIdx = 1;
    THistogram h{};
    h[40] = h[41] = 10;
    h[230] = h[231] = 65536 + 10;  // enters the start value as 10
    ValleyTrace trace;
    std::int32_t level = 0;
    HistogramLevels(h, PictureView{}, 0, level, &trace);
    EXPECT_EQ(trace.start, 135);  // (400 + 410 + 2300 + 2310) div 40
}

TEST_F(ToneLevels, ValleyMethodOnStripesWithRefinementOnThePicture)
{
    const QImage picture = stripes(640, 480);
    const THistogram h = smoothedStripesHistogram();

    struct Case {
        int row;
        std::int32_t threshold;
    };
    // Row 1 returns the valley threshold; the other rows refine it to
    // ml - round(position * (ml - md)) with md = 40 and ml = 200.
    for (const Case& c : {Case{1, 120}, Case{0, 120}, Case{2, 104}, Case{5, 200 - 53}, Case{6, 200 - 112}}) {
        SCOPED_TRACE(c.row);
        gPlateTypeIdx = c.row;
        ValleyTrace trace;
        std::int32_t level = 0;
        EXPECT_EQ(HistogramLevels(h, viewOf(picture), 0, level, &trace), c.threshold);
        EXPECT_EQ(trace.darkEnd, 38);
        EXPECT_EQ(trace.lightEnd, 202);
        EXPECT_EQ(trace.start, 120);
        EXPECT_EQ(trace.m1, 40);
        EXPECT_EQ(trace.m2, 199);
        EXPECT_EQ(trace.corrected, 120);
        EXPECT_EQ(level, 38 + 74);  // 38 + round(0.9 * 82)
    }
}

TEST_F(ToneLevels, ToneCorrectionLeavesMidSharesAlone)
{
    gPlateTypeIdx = 1;
    const THistogram h = smoothedStripesHistogram();
    PlateTypeTable[1].LightCorrection = -5;
    PlateTypeTable[1].DarkCorrection = 5;
    std::int32_t level = 0;
    EXPECT_EQ(HistogramLevels(h, PictureView{}, 0, level), 120);
}

TEST_F(ToneLevels, LightCorrectionWalksTheThresholdOnLightPictures)
{
    gPlateTypeIdx = 1;
    THistogram h{};
    h[40] = h[41] = 10;  // a dark share far under 10 %
    for (int i = 181; i <= 210; ++i)
        h[i] = i - 180;  // a gentle flank below the light peak
    for (int i = 211; i <= 215; ++i)
        h[i] = 3000;
    ValleyTrace trace;
    std::int32_t level = 0;
    const std::int32_t plain = HistogramLevels(h, PictureView{}, 0, level, &trace);
    ASSERT_LT(trace.darkSharePercent, 10.0);
    ASSERT_LT(trace.firstThreshold, 181);
    EXPECT_EQ(plain, trace.firstThreshold);
    // A positive correction walks up while the next bin rises by less than
    // the step |c| (10 - p) M, so it stops at the foot of the peak.
    PlateTypeTable[1].LightCorrection = 0.01;
    EXPECT_EQ(HistogramLevels(h, PictureView{}, 0, level, &trace), 210);
    // A negative one walks down only over bins that fall by more than the step.
    PlateTypeTable[1].LightCorrection = -0.01;
    EXPECT_EQ(HistogramLevels(h, PictureView{}, 0, level, &trace), plain);
}

// A dark picture: most of the counts in the ink's peak, a little paper above
// the valley. The dark correction walks up to the foot of the paper's peak;
// where the paper's flank never rises by a whole step (few blurred holes),
// the walk would run over the paper and call it ink, so the valley stands.
TEST_F(ToneLevels, DarkCorrectionWalksUpToThePapersFootButNeverOverThePaper)
{
    gPlateTypeIdx = 1;
    PlateTypeTable[1].DarkCorrection = 0.02;  // the step is 60 counts
    auto darkPicture = [] {
        THistogram h{};
        for (int i = 30; i <= 34; ++i)
            h[i] = 3000;
        return h;
    };
    std::int32_t level = 0;
    ValleyTrace trace;

    THistogram steep = darkPicture();
    steep[200] = 100;
    steep[201] = 500;
    for (int i = 202; i <= 205; ++i)
        steep[i] = 1500;
    HistogramLevels(steep, PictureView{}, 0, level, &trace);
    ASSERT_GT(trace.darkSharePercent, 60.0);
    ASSERT_LT(trace.firstThreshold, 199);
    EXPECT_EQ(trace.corrected, 199);

    THistogram gentle = darkPicture();
    for (int j = 0; j < 20; ++j)
        gentle[size_t(200 + j)] = 10 * (j + 1);
    for (int j = 0; j < 10; ++j)
        gentle[size_t(220 + j)] = 200 - 20 * j;
    const std::int32_t t = HistogramLevels(gentle, PictureView{}, 0, level, &trace);
    ASSERT_GT(trace.darkSharePercent, 60.0);
    ASSERT_LT(trace.firstThreshold, 200);
    EXPECT_EQ(trace.corrected, trace.firstThreshold);
    EXPECT_EQ(t, trace.firstThreshold);
}

TEST_F(ToneLevels, RefinementRefusesAPictureTooShortForItsRows)
{
    gPlateTypeIdx = 0;
    const THistogram h = smoothedStripesHistogram();
    const QImage shortPicture = stripes(640, 150);
    std::int32_t level = 0;
    EXPECT_THROW(HistogramLevels(h, viewOf(shortPicture), 0, level), AnalysisError);
    gPlateTypeIdx = 1;
    EXPECT_EQ(HistogramLevels(h, viewOf(shortPicture), 0, level), 120);
}

TEST_F(ToneLevels, PeakMethodOnStripes)
{
    const THistogram h = smoothedStripesHistogram();
    std::int32_t share = -1;
    std::int32_t level = -1;
    EXPECT_EQ(HistogramPeakLevels(h, PictureView{}, 0, share, level), 120);
    EXPECT_EQ(share, 500);
    EXPECT_EQ(level, 104);  // 40 + round(0.8 * 80)
}

TEST_F(ToneLevels, PeakMethodOnAWhiteTileHasNoDarkShare)
{
    // Channel 3 of a white tile puts every pixel into bin 0.
    const QImage white = uniformField(64, 60, Bgr{255, 255, 255});
    BuildHistograms(viewOf(white));
    std::int32_t share = -1;
    std::int32_t level = -1;
    HistogramPeakLevels(gHistograms[3], viewOf(white), 3, share, level);
    EXPECT_EQ(share, 0);
}

TEST_F(ToneLevels, ChooseByRatioKeepsAFivePercentMargin)
{
    struct Case {
        double s0, s1, s2;
        bool preferSmallest;
        int channel;
    };
    for (const Case& c : {Case{100, 104, 0, false, 0}, Case{100, 106, 0, false, 1},
                          Case{100, 106, 112, false, 2}, Case{100, 100, 104, false, 0},
                          Case{100, 106, 200, true, 0}, Case{100, 104, 200, true, 1},
                          Case{100, 104, 103, true, 2}, Case{100, 106, 99, true, 2}}) {
        gChannelMean = {c.s0, c.s1, c.s2};
        EXPECT_EQ(ChooseByRatio(c.preferSmallest), c.channel) << c.s0 << " " << c.s1 << " " << c.s2;
    }
}

TEST(ExactRounding, TableDecimalsTimesIntegersRoundTheirExactValue)
{
    struct Case {
        double decimal;
        std::int64_t value;
        std::int64_t rounded;
    };
    for (const Case& c : {Case{0.9, 5, 4}, Case{0.9, 15, 14}, Case{0.9, -5, -4}, Case{0.5, 161, 80},
                          Case{0.5, 163, 82}, Case{0.33, 50, 16}, Case{0.33, 150, 50}, Case{0.7, 5, 4},
                          Case{0.6, 5, 3}, Case{0.8, 80, 64}})
        EXPECT_EQ(roundDecimalTimes(c.decimal, c.value), c.rounded) << c.decimal << " x " << c.value;
    EXPECT_EQ(roundRatioHalfEven(7, 2), 4);
    EXPECT_EQ(roundRatioHalfEven(5, 2), 2);
    EXPECT_EQ(roundRatioHalfEven(-5, 2), -2);
    EXPECT_EQ(roundRatioHalfEven(-7, -2), 4);
    EXPECT_EQ(roundRatioHalfEven(10, 3), 3);
}
