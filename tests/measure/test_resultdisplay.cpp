// The result texts of an analysed screen: units, the blend with the area
// share near 50 %, rounding, values that cannot be shown, and the overlay.

#include "analysis/analysisrecords.h"
#include "measure/automaticanalysis.h"
#include "measure/resultdisplay.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <numbers>

using namespace corvala;

namespace {

// Checks how measured group values become the texts the operator sees. The fixture builds one
// input whose numbers can be followed by hand; a test changes a few of its fields, runs
// FormatResults or ShownDotArea and compares the outcome. The tests after the fixture take the
// helpers beside it: the sense of the area share, the limits of a typed ruling and the pixels of
// the painted overlay. The default locale and the analysis state are shared by the whole process,
// so the fixture resets them around its tests.
class ResultDisplay : public ::testing::Test {
protected:
    void SetUp() override { ResetAnalysisState(); }
    // One test switches the default locale to German; without this the decimal comma would carry
    // over into tests run later in the process.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Ppi 2540, P = 10, A = 20, round dots, plate type 1, target mode off.
    static ResultDisplayInput sample(bool dark, bool metric)
    {
        // At 2540 ppi a pixel is 10 µm wide, so the period of 10 px is 0.1 mm. The cell has 100
        // px², which makes the area of 20 also 20 %.
        ShownGroup g;
        g.dark = dark;
        g.period = 10;
        g.meanArea = 20;
        // Circumference of a circle of area 20, about 15.85 px; this perfect roundness is what
        // makes the edge value come out as 100.
        g.meanPerimeter = 2 * std::sqrt(20 * std::numbers::pi);
        g.meanRedVariance = 3.4;
        g.meanCoreCount = 15;
        g.meanBoxFill = 80;
        g.count = 40;
        ResultDisplayInput input;
        input.group = g;
        input.areaFraction = 0.2;
        input.ppi = 2540;
        input.metric = metric;
        // Row 1 takes no blend and has no void factor, so the dot area follows from the group
        // alone.
        input.plateRow = 1;
        return input;
    }
};

TEST_F(ResultDisplay, UnitsOfEveryValueInMetricAndInch)
{
    struct Case {
        bool dark, metric;
        const char *area, *lines, *size, *diameter;
    };
    // Light: 20 px² of 100 µm² give 2000 µm², and 2·sqrt(20/π) = 5.05 px gives 50 µm. In inch
    // units 2000 / 645.16 = 3.10 square mils and 50.46 / 25.4 = 1.99 mils. A dark group shows the
    // complement, 100 − 20 = 80 %, and size and diameter follow that 80.
    for (const Case& c : {Case{false, true, "20.0", "100.00", "2000", "50"},
                          Case{true, true, "80.0", "100.00", "8000", "101"},
                          Case{false, false, "20.0", "254.00", "3.10", "1.99"},
                          Case{true, false, "80.0", "254.00", "12.40", "3.97"}}) {
        SCOPED_TRACE(::testing::Message() << (c.dark ? "dark" : "light") << (c.metric ? " metric" : " inch"));
        const ResultTexts t = FormatResults(sample(c.dark, c.metric));
        EXPECT_EQ(t.dotArea, c.area);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.dotSize, c.size);
        EXPECT_EQ(t.dotDiameter, c.diameter);
        EXPECT_EQ(t.edge, "100");
        EXPECT_EQ(t.voidFactor, "-") << "plate type 1 has no void factor";
        EXPECT_EQ(t.diagnostics, (std::array<QString, 5>{"n=40", "a=20", "u=16", "g=3", "s=50"}));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ResultTexts t = FormatResults(sample(false, false));
    EXPECT_EQ(t.dotArea, "20,0");
    EXPECT_EQ(t.lines, "254,00");
    EXPECT_EQ(t.dotSize, "3,10");
}

TEST_F(ResultDisplay, NearFiftyPercentTheShareIsBlendedInTheSenseOfTheDotArea)
{
    ResultDisplayInput input = sample(false, true);
    input.group->meanArea = 45;
    input.plateRow = 0;
    input.areaFraction = 0.40;
    // 0.7071·45 + 0.2929·40 = 43.54: the group's own area keeps the larger weight and the share
    // pulls it down.
    const double blended = std::sqrt(0.5) * 45 + (1 - std::sqrt(0.5)) * 40;
    EXPECT_NEAR(ShownDotArea(input), blended, 1e-9);
    // No blend on plate type 1, on the user types, and outside 40..60.
    for (int row : {1, 8, 12}) {
        input.plateRow = row;
        EXPECT_DOUBLE_EQ(ShownDotArea(input), 45) << row;
    }
    input.plateRow = 0;
    input.group->meanArea = 39;
    EXPECT_DOUBLE_EQ(ShownDotArea(input), 39);
}

TEST_F(ResultDisplay, TheToneCorrectionAppliesOutsideTargetModeAndRoundsHalfToEven)
{
    ResultDisplayInput input = sample(false, true);
    // Both values are exact in binary, so they are true halves: 12.25 goes down to the even 12.2,
    // where rounding half up would give 12.3.
    for (auto [area, shown] : {std::pair{12.25, "12.2"}, std::pair{12.75, "12.8"}}) {
        input.group->meanArea = area;
        EXPECT_EQ(FormatResults(input).dotArea, shown);
    }
    LookupY.fill(50);
    EXPECT_EQ(FormatResults(input).dotArea, "50.0");
    input.targetMode = true;
    EXPECT_EQ(FormatResults(input).dotArea, "12.8");
    input.targetRow = kTargetAreaPatchRow;
    EXPECT_EQ(FormatResults(input).dotArea, "20.0") << "the area patch shows the area share";
}

TEST_F(ResultDisplay, ValuesThatCannotBeComputedShowADash)
{
    ResultDisplayInput input = sample(false, true);
    input.group->period = 0;
    input.group->meanArea = 0;
    input.group->meanBoxFill = 0;
    ResultTexts t = FormatResults(input);
    // Zero area with zero period still yields a number for a light group, so the dot area gets no
    // dash while the ruling does.
    EXPECT_EQ(t.dotArea, "100.0");
    EXPECT_EQ(t.lines, "-");
    EXPECT_EQ(t.edge, "-");
    EXPECT_EQ(t.diagnostics[4], "s=-");
    EXPECT_EQ(t.dotDiameter, "0");

    // Without a group the dot area falls back to areaFraction, 0.437 as 43.7; edge and diagnostics
    // go empty rather than to a dash.
    input.group.reset();
    input.areaFraction = 0.437;
    t = FormatResults(input);
    EXPECT_EQ(t.dotArea, "43.7");
    EXPECT_EQ(t.lines, "-");
    EXPECT_EQ(t.dotSize, "-");
    EXPECT_EQ(t.dotDiameter, "-");
    EXPECT_EQ(t.edge, "");
    EXPECT_EQ(t.diagnostics[0], "");
}

TEST_F(ResultDisplay, ADotAreaOutsideZeroToHundredIsNoValueAtAll)
{
    // A group whose dots are larger than their cell (regions of several
    // merged dots, or a ruling stepped far off) gives a dot area below 0 or
    // above 100 %: no value but the ruling is shown, so F6 and F7 find
    // nothing to store or hand on.
    struct Case {
        bool dark;
        double meanArea;
        bool targetMode;
    };
    // The dot areas would be 100 − 120 = −20, 100 − 110.6 = −10.6, 100.6 and 250 %, so both ends
    // are passed, in and out of target mode.
    for (const Case& c : {Case{true, 120, false}, Case{true, 110.6, true}, Case{false, 100.6, false},
                          Case{false, 250, true}}) {
        SCOPED_TRACE(::testing::Message() << (c.dark ? "dark" : "light") << ", A " << c.meanArea
                                          << (c.targetMode ? ", target mode" : ""));
        ResultDisplayInput input = sample(c.dark, true);
        input.group->meanArea = c.meanArea;
        input.targetMode = c.targetMode;
        input.targetRow = 3;
        const ResultTexts t = FormatResults(input);
        EXPECT_FALSE(t.measured);
        for (const QString& text : {t.dotArea, t.dotSize, t.dotDiameter, t.edge, t.voidFactor})
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        EXPECT_EQ(t.lines, "100.00") << "the ruling steps start from the ruling";
        EXPECT_TRUE(t.diagnostics[0].isEmpty());
    }
    // The bounds themselves are dot areas.
    ResultDisplayInput input = sample(true, true);
    input.group->meanArea = 100;
    EXPECT_TRUE(FormatResults(input).measured);
    EXPECT_EQ(FormatResults(input).dotArea, "0.0");
    EXPECT_TRUE(IsMeasurableDotArea(100.0));
    EXPECT_FALSE(IsMeasurableDotArea(-0.1));
    // NaN fails every ordered comparison, so the rule has to ask for a value within 0..100; asking
    // for one outside would let NaN through.
    EXPECT_FALSE(IsMeasurableDotArea(std::nan("")));
}

TEST_F(ResultDisplay, VoidFactorOnlyForPaperAndFilm)
{
    ResultDisplayInput input = sample(false, true);
    // (20 − 15) / 20 = 25 %: the part of the dot area that the core does not fill.
    for (auto [row, shown] : {std::pair{4, "25.00"}, std::pair{5, "25.00"}, std::pair{2, "-"}, std::pair{0, "-"}}) {
        input.plateRow = row;
        EXPECT_EQ(FormatResults(input).voidFactor, shown) << row;
    }
    input.plateRow = 4;
    input.group->meanCoreCount = 30;  // more core than area: never below 0
    EXPECT_EQ(FormatResults(input).voidFactor, "0.00");
    // Only below a dot area of 40 %, where the dots stand apart.
    input.group->meanCoreCount = 15;
    // The limit is judged on areaFraction, not on the group, whose area stays at 20 here, and 0.40
    // itself is already outside.
    for (auto [share, shown] : {std::pair{0.399, "25.00"}, std::pair{0.40, "-"}, std::pair{0.70, "-"}}) {
        input.areaFraction = share;
        EXPECT_EQ(FormatResults(input).voidFactor, shown) << share;
    }
}

TEST(ShareInSenseOfDotArea, TheChannelsHighSideAndThePlateTypesPolarity)
{
    // High pixels of a colour channel are light, of the black channel dark;
    // a negative plate type's dots are light, a positive one's dark.
    struct Case {
        int channel;
        bool positive;
        double dotArea;
    };
    // Channel 3 and a positive plate each turn 0.3 into 0.7; together they cancel, so the last
    // case is back at 0.3.
    for (const Case& c : {Case{0, false, 0.3}, Case{2, false, 0.3}, Case{0, true, 0.7}, Case{3, false, 0.7},
                          Case{3, true, 0.3}}) {
        EXPECT_DOUBLE_EQ(ShareInSenseOfDotArea(0.3, c.channel, c.positive), c.dotArea)
            << c.channel << (c.positive ? " positive" : " negative");
    }
    EXPECT_DOUBLE_EQ(DotAreaShareOfLightShare(0.3, false), 0.3);
    EXPECT_DOUBLE_EQ(DotAreaShareOfLightShare(0.3, true), 0.7);
}

TEST(FixedRuling, BoundsOfTheTypedRuling)
{
    // 60 lines/cm are 152.4 per inch, a period of 19.69 px. 200 lines/cm would be 508 per inch and
    // is refused with 0, while 200 per inch is taken: 3000 / 200 = 15.
    EXPECT_NEAR(FixedRulingPeriod("60", true, 3000), 3000 / 152.4, 1e-9);
    EXPECT_EQ(FixedRulingPeriod("200", true, 3000), 0);
    EXPECT_EQ(FixedRulingPeriod("17.9", true, 3000), 0);
    EXPECT_NEAR(FixedRulingPeriod("200", false, 3000), 15, 1e-9);
    EXPECT_EQ(FixedRulingPeriod("401", false, 3000), 0);
    EXPECT_EQ(FixedRulingPeriod("-", true, 3000), 0);
}

TEST(ResultOverlay, OutlinesInRedAndCellsInBlue)
{
    ResetAnalysisState();
    QImage picture(80, 60, QImage::Format_BGR888);
    picture.fill(Qt::white);
    TDotRec dot;
    dot.CentreX = 40;
    dot.CentreY = 30;
    dot.ClosedOutline = NewEdgePoint(36, 26);
    dot.ClosedOutline->Next = NewEdgePoint(44, 26);
    dot.ClosedOutline->Next->Next = NewEdgePoint(44, 34);
    TDotGroup group;
    group.Dots = &dot;
    group.Period = 20;
    group.Dark = true;
    PaintResultOverlay(picture, group);
    EXPECT_EQ(picture.pixel(38, 26), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(50, 30), qRgb(0, 0, 255)) << "the cross reaches half a period";
    EXPECT_EQ(picture.pixel(40, 40), qRgb(0, 0, 255));
    // A corner of the cell; the arms of the cross run along the axes and leave it white.
    EXPECT_EQ(picture.pixel(50, 20), qRgb(255, 255, 255));

    picture.fill(Qt::white);
    group.Dark = false;  // a square turned by 45 degrees through the cell corners
    PaintResultOverlay(picture, group);
    // A cross leaves the cell corners white, so blue here tells the two shapes apart.
    EXPECT_EQ(picture.pixel(30, 20), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(40, 20), qRgb(0, 0, 255));
    FreeEdgeList(dot.ClosedOutline);
}

}  // namespace
