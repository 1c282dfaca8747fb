// The automatic analysis as the measuring window runs it on a frozen frame:
// the size it analyses, the fixed ruling, the target-check steps, and the
// raw dots freed however it ends.

#include "analysis/analysisrecords.h"
#include "analysis/framecorrection.h"
#include "measure/automaticanalysis.h"
#include "measure/resultdisplay.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvala;
using namespace corvala::test;

namespace {

// Lines per inch; the tests convert between ruling and period as 10000 / value, so this one is a
// period of about 57.09.
constexpr double kTargetPatchLpi = 175.1724137896;

// Renders one screen with 30 % ink and prepares a request for plate row 1. Tests alter the request
// and call run() again; changes to it carry over to the later runs of the same test.
class AutomaticAnalysisRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The analysis keeps state in globals, so it is reset before and after each test to keep
        // one test's thresholds and plate type out of the next.
        ResetAnalysisState();
        ScreenSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.dotArea = 0.3;
        spec.angleDegrees = 15;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        screen = renderScreen(spec).image;
        request.plateRow = 1;
        request.plate.Color = kAutoColor;
        TakeCriteriaMask(request.plate, PlateTypeTable[1].Algorithmus);
        request.plate.Fuzzy = 3;
    }
    void TearDown() override { ResetAnalysisState(); }

    // The caller owns outcome.groups and must release it with FreeDotGroups before the next run
    // overwrites the pointer.
    AnalysisOutcome run()
    {
        // The plate row is held both in the request and in this global, and the two must agree.
        gPlateTypeIdx = request.plateRow;
        AnalysisOutcome outcome = RunAutomaticAnalysis(screen, nullptr, request, {});
        // Copied at once, since the next run may change the global. If the analysis throws, the
        // previous copy stays.
        thresholds = gChannelThreshold;
        return outcome;
    }
    // Without groups the result is 0, which turns 10000 / period into infinity and fails the
    // comparison instead of crashing.
    double firstPeriod(const AnalysisOutcome& outcome)
    {
        return outcome.groups ? static_cast<double>(outcome.groups->Period) : 0;
    }

    QImage screen;
    AnalysisRequest request;
    std::array<std::int32_t, 4> thresholds{};
};

// A smaller picture is brought up to 640 by 480 with its pixel format kept; a larger one keeps its
// size.
TEST_F(AutomaticAnalysisRun, NarrowPicturesAreAnalysedAt640By480)
{
    EXPECT_EQ(WithAnalysedSize(QImage(320, 240, QImage::Format_BGR888)).size(), QSize(640, 480));
    EXPECT_EQ(WithAnalysedSize(QImage(320, 240, QImage::Format_BGR888)).format(), QImage::Format_BGR888);
    EXPECT_EQ(WithAnalysedSize(QImage(1280, 1024, QImage::Format_BGR888)).size(), QSize(1280, 1024));
}

TEST_F(AutomaticAnalysisRun, FindsTheScreenAndATickedRulingFixesItsPeriod)
{
    AnalysisOutcome outcome = run();
    ASSERT_NE(outcome.groups, nullptr);
    EXPECT_NEAR(10000 / firstPeriod(outcome), 150, 150 * 0.015);
    EXPECT_NEAR(outcome.areaFraction, 0.7, 0.015) << "a negative plate type keeps the paper share";
    EXPECT_EQ(outcome.label1, QString::number(outcome.areaFraction * 100, 'f', 2));
    FreeDotGroups(outcome.groups);

    // The ruling is given in lines per cm: 60 * 2.54 = 152.4 per inch, a period of about 65.62.
    // The tolerance of 1e-6 shows that the period is taken from the request, where the measured
    // one above is allowed 1.5 %.
    request.fixScreen = true;
    request.lines = "60";
    outcome = run();
    EXPECT_NEAR(firstPeriod(outcome), 10000 / 152.4, 1e-6);
    FreeDotGroups(outcome.groups);
    // The fixed ruling stays ticked, but this value is not accepted and the measured period is
    // used again.
    request.lines = "200";  // no ruling in lines per cm
    outcome = run();
    EXPECT_NEAR(10000 / firstPeriod(outcome), 150, 150 * 0.015);
    FreeDotGroups(outcome.groups);

    request.plateRow = 4;  // positive: the ink share
    outcome = run();
    EXPECT_NEAR(outcome.areaFraction, 0.3, 0.015);
    FreeDotGroups(outcome.groups);
}

// The first run gives the base threshold, and the others are compared with it. Rows 1, 3 and 5
// must add 3, 9 and 15, while rows 0 and 6, just outside the range, add nothing.
TEST_F(AutomaticAnalysisRun, TargetPatchRowsOneToFiveRaiseTheThreshold)
{
    request.targetMode = true;
    request.targetAreaCell = [] { return QStringLiteral("30"); };
    AnalysisOutcome outcome = run();
    const std::array<std::int32_t, 4> unraised = thresholds;
    FreeDotGroups(outcome.groups);
    for (int row : {0, 1, 3, 5, 6}) {
        request.targetRow = row;
        outcome = run();
        const int raise = row >= 1 && row <= 5 ? 3 * row : 0;
        // Only the channel the analysis chose is compared, because that is the one whose threshold
        // it used.
        EXPECT_EQ(thresholds[size_t(outcome.channel)], unraised[size_t(outcome.channel)] + raise) << row;
        ASSERT_NE(outcome.groups, nullptr);
        if (row == kTargetAreaPatchRow) {
            EXPECT_NEAR(firstPeriod(outcome), 10000 / 124.2942023636, 1e-6);
            EXPECT_TRUE(outcome.label2.isEmpty());
        } else {
            EXPECT_NEAR(firstPeriod(outcome), 10000 / 175.1724137896, 1e-6);
            EXPECT_TRUE(outcome.label3.startsWith("PPI:")) << outcome.label3.toStdString();
        }
        FreeDotGroups(outcome.groups);
    }
}

// The exception leaves the test no outcome to free, so a live count of zero means that the
// analysis released its dots before the exception got out.
TEST_F(AutomaticAnalysisRun, ATargetAreaThatIsNoNumberEndsTheAnalysisWithEveryDotFreed)
{
    request.targetMode = true;
    request.targetRow = kTargetAreaPatchRow;
    request.targetAreaCell = [] { return QStringLiteral("n/a"); };
    EXPECT_THROW(run(), std::invalid_argument);
    EXPECT_EQ(LiveEdgePointCount(), 0);
}

// A 50 % round-square (cosine) spot, the checkerboard of a digitally made
// target: every dot touches its four neighbours at the corners.
ScreenSpec checkerboard(double angle)
{
    ScreenSpec spec;
    spec.lpi = kTargetPatchLpi;
    spec.angleDegrees = angle;
    spec.dotArea = 0.5;
    spec.cosineSpot = true;
    spec.ink = Bgr{30, 25, 25};
    spec.paper = Bgr{230, 236, 238};
    spec.blurSigma = 1.0;
    spec.noiseSigma = 3;
    spec.supersample = 2;
    return spec;
}

TEST(TouchingDots, TheCheckerboardReadsOnEveryPlateTypeWithAndWithoutTheLensCorrectionAndInTargetMode)
{
    // The values as the window shows them: a negative plate type reads the
    // paper, a positive one and target mode the ink; a frame of the QM150
    // camera is read after its correction (the frame rendered as its lens
    // and light give it), in target mode inside the camera's margin.
    const LensCorrection qm150{-40, -40, 10, 1.0};
    // No fixture is used here, so the loop body does its own reset and frees its own groups for
    // each combination of angle, lens and plate row.
    for (double angle : {0.0, 15.0, 45.0}) {
        for (bool lens : {false, true}) {
            ScreenSpec spec = checkerboard(angle);
            if (lens)
                spec.correctedBy = qm150;
            const RenderedScreen screen = renderScreen(spec);
            QImage picture = screen.image;
            // Undoes the lens and light that correctedBy rendered into the frame, so both must use
            // the same four values.
            if (lens)
                WarpFrame(screen.image, picture, qm150.shiftX, qm150.shiftY, qm150.lift, qm150.contrast);
            // Runs one step past the table on purpose: the extra step is target mode, which
            // borrows plate row 4.
            for (int row = 0; row <= int(PlateTypeTable.size()); ++row) {
                const bool target = row == int(PlateTypeTable.size());
                const int plateRow = target ? 4 : row;
                SCOPED_TRACE(::testing::Message() << angle << " degrees" << (lens ? ", corrected" : "") << ", "
                                                  << (target ? "target patch" : PlateTypeTable[size_t(row)].Name.toStdString()));
                ResetAnalysisState();
                gPlateTypeIdx = plateRow;
                AnalysisRequest request;
                request.plateRow = plateRow;
                request.plate.Color = PlateTypeTable[size_t(plateRow)].Color;
                TakeCriteriaMask(request.plate, PlateTypeTable[size_t(plateRow)].Algorithmus);
                request.plate.Fuzzy = 3;
                request.targetMode = target;
                request.targetRow = target ? 3 : 0;
                request.qm150Camera = lens;
                const AnalysisOutcome outcome = RunAutomaticAnalysis(picture, nullptr, request, {});
                ASSERT_NE(outcome.groups, nullptr);
                ResultDisplayInput shown;
                shown.group = ShownGroupOf(*outcome.groups);
                shown.areaFraction = outcome.areaFraction;
                shown.plateRow = plateRow;
                shown.targetMode = target;
                shown.targetRow = request.targetRow;
                const bool inkIsDot = PlateTypeTable[size_t(plateRow)].Positive == 1 || target;
                // The truth is the share counted in the rendered picture, not the nominal 0.5. An
                // ink share of 0.49 would mean 49 where the ink is read and 51 where the paper is.
                const double truth = 100 * (inkIsDot ? screen.inkShare : 1 - screen.inkShare);
                EXPECT_NEAR(ShownDotArea(shown), truth, 1.5);
                // In target mode the period is a fixed one, as the target patch test shows, so
                // comparing it would say nothing about the measurement.
                if (!target) {
                    EXPECT_NEAR(10000 / shown.group->period, kTargetPatchLpi, kTargetPatchLpi * 0.02);
                }
                // Comes last, after the values derived from the groups have been read.
                FreeDotGroups(outcome.groups);
            }
        }
    }
}

}  // namespace
