#include "tests/support/analysispipeline.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace corvala;
using namespace corvala::test;

// The whole automatic analysis on rendered 1280 x 1024 screens (blur sigma
// 1 pixel, noise sigma 3 grey values) at the default calibration of 10000
// pixels per inch. Tolerances a correct implementation reaches:
//   ruling      within 1.5 % of the rendered ruling (the neighbour distance
//               runs between whole-pixel box centres and takes the nearest of
//               the equal neighbours, which biases it low by up to 1 %);
//   angle       within 0.5 degrees (0 and 90 are the same screen);
//   dot area    the segmentation share within 1.5 points of the rendered ink
//               share, and the group's geometric area within 1.5 points.
constexpr double kRulingTolerance = 0.015;
constexpr double kAngleTolerance = 0.5;
constexpr double kAreaTolerance = 1.5;

class AutomaticAnalysis : public ::testing::TestWithParam<std::tuple<double, double>> {
protected:
    void SetUp() override { ResetAnalysisState(); }
};

TEST_P(AutomaticAnalysis, FindsRulingAngleAndDotArea)
{
    const auto [lpi, angle] = GetParam();
    for (double area : {0.05, 0.3, 0.5, 0.7, 0.95}) {
        SCOPED_TRACE(::testing::Message() << lpi << " lpi, " << angle << " degrees, " << area * 100 << " %");
        ScreenSpec spec;
        spec.lpi = lpi;
        spec.angleDegrees = angle;
        spec.dotArea = area;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        const RenderedScreen screen = renderScreen(spec);
        const PipelineResult result = runAutomaticAnalysis(viewOf(screen.image));

        ASSERT_TRUE(result.found);
        EXPECT_GE(result.count, 10);
        EXPECT_NEAR(result.ruling(spec.ppi), lpi, lpi * kRulingTolerance);
        const double foldedAngle = std::fmod(angle, 90.0);
        const double angleError = std::fabs(result.angle - foldedAngle);
        EXPECT_LE(std::min(angleError, 90 - angleError), kAngleTolerance) << result.angle;
        // The share counts high (paper) pixels; ink dots darker than the paper.
        EXPECT_NEAR(100 * (1 - result.share), 100 * screen.inkShare, kAreaTolerance);
        if (area < 0.5) {
            EXPECT_TRUE(result.dark);
        }
        EXPECT_NEAR(result.inkArea(), 100 * screen.inkShare, kAreaTolerance);
        if (area > 0.5) {
            EXPECT_FALSE(result.dark);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RulingsAndAngles, AutomaticAnalysis,
                         ::testing::Combine(::testing::Values(60.0, 100.0, 150.0, 200.0),
                                            ::testing::Values(0.0, 15.0, 45.0, 75.0)));

TEST(AutomaticAnalysisAxisAligned, ScreensAboveHalfAreReadFromTheirHolesOnEveryPlateType)
{
    // An axis-aligned screen above 50 % has image rows that are ink from end
    // to end. The ink is one region reaching the frame's border, so the
    // paper holes are the screen's dots, whichever channel and levels the
    // plate type takes. Round ink dots above pi/4 leave rows of ink along
    // the lattice too.
    struct Plate {
        const char* name;
        int row;
    };
    const Plate plates[] = {{"Vovur Plates", 1}, {"Film Pos", 3}, {"Coated Paper", 4}};
    struct Screen {
        double area, lpi;
        bool roundInkDots = false;
    };
    const Screen screens[] = {{0.6, 150}, {0.7, 150}, {0.8, 150}, {0.9, 150}, {0.95, 150},
                              {0.8, 100}, {0.9, 200}, {0.85, 150, true}};
    for (const Screen& s : screens) {
        ScreenSpec spec;
        spec.lpi = s.lpi;
        spec.dotArea = s.area;
        spec.roundInkDots = s.roundInkDots;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        const RenderedScreen screen = renderScreen(spec);
        for (const Plate& plate : plates) {
            SCOPED_TRACE(::testing::Message() << plate.name << ", " << s.lpi << " lpi, " << s.area * 100 << " %"
                                              << (s.roundInkDots ? ", round ink dots" : ""));
            ResetAnalysisState();
            const PipelineResult result = runAutomaticAnalysis(viewOf(screen.image), plate.row);
            ASSERT_TRUE(result.found);
            EXPECT_FALSE(result.dark);
            EXPECT_GE(result.count, 10);
            EXPECT_NEAR(result.inkArea(), 100 * screen.inkShare, kAreaTolerance);
            EXPECT_NEAR(result.ruling(spec.ppi), s.lpi, s.lpi * kRulingTolerance);
            EXPECT_LE(std::min(result.angle, 90 - result.angle), kAngleTolerance) << result.angle;
        }
    }
}

TEST(AutomaticAnalysisEdges, UniformFieldYieldsNoGroup)
{
    ResetAnalysisState();
    const QImage field = uniformField(640, 480, kPaper);
    const PipelineResult result = runAutomaticAnalysis(viewOf(field));
    EXPECT_FALSE(result.found);
}

namespace {

// A round-square (cosine) spot as a digitally made target holds it: at 50 %
// ink and paper are a checkerboard whose dots touch their four neighbours
// at the corners. Ink and paper of a coated print as the camera sees it.
ScreenSpec cosineScreen(double lpi, double angle, double area)
{
    ScreenSpec spec;
    spec.lpi = lpi;
    spec.angleDegrees = angle;
    spec.dotArea = area;
    spec.cosineSpot = true;
    spec.ink = Bgr{30, 25, 25};
    spec.paper = Bgr{230, 236, 238};
    spec.blurSigma = 1.0;
    spec.noiseSigma = 3;
    spec.supersample = 2;  // the blur smooths the edges anyway
    return spec;
}

constexpr double kTouchingRulingTolerance = 0.02;

void expectScreenRead(const PipelineResult& result, const RenderedScreen& screen, double lpi)
{
    ASSERT_TRUE(result.found);
    EXPECT_GE(result.count, 10);
    EXPECT_NEAR(result.inkArea(), 100 * screen.inkShare, kAreaTolerance);
    EXPECT_NEAR(result.ruling(10000), lpi, lpi * kTouchingRulingTolerance);
}

}  // namespace

class TouchingDots : public ::testing::TestWithParam<std::tuple<double, double, int>> {
protected:
    void SetUp() override { ResetAnalysisState(); }
};

TEST_P(TouchingDots, CosineSpotsNearHalfReadTheirAreaAndRuling)
{
    // Every tone from 45 to 55 % in steps of one point, on the plate type a
    // first run uses ("Coated Paper", positive: the ink is the dot).
    const auto [lpi, angle, percent] = GetParam();
    const RenderedScreen screen = renderScreen(cosineScreen(lpi, angle, percent / 100.0));
    expectScreenRead(runAutomaticAnalysis(viewOf(screen.image), 4), screen, lpi);
}

INSTANTIATE_TEST_SUITE_P(TonesRulingsAndAngles, TouchingDots,
                         ::testing::Combine(::testing::Values(100.0, 150.0, 200.0),
                                            ::testing::Values(0.0, 7.5, 15.0, 30.0, 45.0),
                                            ::testing::Range(45, 56)));
