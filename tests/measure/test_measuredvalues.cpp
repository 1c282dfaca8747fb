// The values the measuring window shows for rendered frames, as the
// operator reads them after F3: the dot area in the sense of the plate
// type, and a ruling only where the screen's lattice explains the dots.

#include "analysis/analysisrecords.h"
#include "measure/automaticanalysis.h"
#include "measure/frameanalyses.h"
#include "measure/resultdisplay.h"
#include "tests/support/picturekit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

using namespace corvala;
using namespace corvala::test;

namespace {

constexpr double kPpi = 10000;

struct Shown {
    double dotArea = -1;  // percent; -1 when none is shown
    std::optional<double> lpi;
    bool group = false;
};

// F3 on the frame with the plate type's row and the given colour, read
// back from the texts the window shows.
Shown analyse(const QImage& frame, int plateRow, int color)
{
    ResetAnalysisState();
    gPlateTypeIdx = plateRow;
    AnalysisRequest request;
    request.plateRow = plateRow;
    request.plate.Color = color;
    TakeCriteriaMask(request.plate, PlateTypeTable[size_t(plateRow)].Algorithmus);
    request.plate.Fuzzy = 3;
    request.metric = false;
    request.ppi = int(kPpi);
    const AnalysisOutcome outcome = RunAutomaticAnalysis(frame, nullptr, request, {});
    ResultDisplayInput input;
    if (outcome.groups)
        input.group = ShownGroupOf(*outcome.groups);
    input.areaFraction = outcome.areaFraction;
    input.ppi = request.ppi;
    input.metric = false;
    input.plateRow = plateRow;
    const ResultTexts texts = FormatResults(input);
    FreeDotGroups(outcome.groups);
    Shown shown;
    shown.group = input.group.has_value();
    if (!texts.dotArea.isEmpty())
        shown.dotArea = texts.dotArea.toDouble();
    if (texts.lines != "-" && !texts.lines.isEmpty())
        shown.lpi = texts.lines.toDouble();
    return shown;
}

bool inkIsDot(int plateRow)
{
    return PlateTypeTable[size_t(plateRow)].Positive == 1;
}

}  // namespace

// Vertical ink stripes, a third of every 20 pixels (30 % ink): each stripe
// and each gap runs from the top of the frame to its bottom, so no dot is
// found and no screen.
QImage stripes()
{
    QImage frame(1280, 1024, QImage::Format_BGR888);
    for (int y = 0; y < frame.height(); ++y) {
        std::uint8_t* p = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const Bgr c = x % 20 < 6 ? kInk : kPaper;
            p[3 * x] = c.b;
            p[3 * x + 1] = c.g;
            p[3 * x + 2] = c.r;
        }
    }
    return frame;
}

TEST(MeasuredValues, WithoutAScreenTheShareIsShownInTheSenseOfTheDotAreaOnEveryPlateTypeAndColour)
{
    // Auto takes a colour channel, whose high pixels are the paper; the
    // black channel's are the ink. Either way a positive plate type shows
    // the ink, a negative one the paper.
    const QImage frame = stripes();
    for (int row = 0; row < int(PlateTypeTable.size()); ++row)
        for (int color : {kAutoColor, 3}) {
            SCOPED_TRACE(::testing::Message() << PlateTypeTable[size_t(row)].Name.toStdString() << ", colour " << color);
            const Shown shown = analyse(frame, row, color);
            EXPECT_FALSE(shown.group);
            EXPECT_FALSE(shown.lpi);
            EXPECT_NEAR(shown.dotArea, inkIsDot(row) ? 30 : 70, 0.5);
        }
}

// Elongated dots of both kinds on a representative grid of tones, each
// tone at one of the nine rulings and angles (100, 150, 200 lpi at 0, 15,
// 45 degrees) in turn, at both frame sizes; the full product of the grid
// reads the same but takes minutes. The cone's holes above 80 % are slits
// across the cell corners; at 70 % its dots join into chains, and the
// cosine's ink and paper both run in chains through the middle tones. A
// ruling that is shown is the screen's, and the dot area is read within 1.5
// points on "Coated Paper", "Vovur Plates" and "Masked Plates", whose dark
// frames' few blurred holes once pushed the threshold into the paper.
TEST(MeasuredValues, ElongatedDotsShowNoWrongRulingAndTheirDotArea)
{
    constexpr std::pair<double, double> rulingsAndAngles[] = {{150, 45}, {100, 0}, {200, 15}, {150, 0}, {200, 45},
                                                               {100, 15}, {200, 0}, {100, 45}, {150, 15}};
    constexpr int tones[] = {5, 10, 30, 50, 70, 90, 95};
    const EllipticalSpot kinds[] = {EllipticalSpot::Cone, EllipticalSpot::Cosine};
    const QSize sizes[] = {{1280, 1024}, {640, 480}};
    for (int k = 0; k < 2; ++k)
        for (int f = 0; f < 2; ++f)
            for (int t = 0; t < int(std::size(tones)); ++t) {
                const auto [lpi, angle] = rulingsAndAngles[(t + 2 * k + 4 * f) % 9];
                ScreenSpec spec;
                spec.width = sizes[f].width();
                spec.height = sizes[f].height();
                spec.lpi = lpi;
                spec.angleDegrees = angle;
                spec.dotArea = tones[t] / 100.0;
                spec.elliptical = kinds[k];
                spec.blurSigma = 1.0;
                spec.noiseSigma = 3;
                spec.supersample = 2;  // the blur smooths the edges anyway
                const RenderedScreen screen = renderScreen(spec);
                for (int row : {0, 1, 4}) {
                    SCOPED_TRACE(::testing::Message()
                                 << (k == 0 ? "cone" : "cosine") << ", " << spec.width << " x " << spec.height << ", "
                                 << lpi << " lpi, " << angle << " degrees, " << tones[t] << " %, "
                                 << PlateTypeTable[size_t(row)].Name.toStdString());
                    const Shown shown = analyse(screen.image, row, PlateTypeTable[size_t(row)].Color);
                    if (shown.lpi) {
                        EXPECT_NEAR(*shown.lpi, lpi, lpi * 0.02);
                    }
                    const double truth = 100 * (inkIsDot(row) ? screen.inkShare : 1 - screen.inkShare);
                    EXPECT_NEAR(shown.dotArea, truth, 1.5);
                }
            }
}

// One colour over the whole frame, with the noise of the camera (sigma 3) and
// the corners a quarter darker, as the lens's light leaves them.
QImage unscreened(Bgr colour)
{
    QImage frame(1280, 1024, QImage::Format_BGR888);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    const double cx = frame.width() / 2.0;
    const double cy = frame.height() / 2.0;
    const double corner = cx * cx + cy * cy;
    const int bytes[3] = {colour.b, colour.g, colour.r};
    for (int y = 0; y < frame.height(); ++y) {
        std::uint8_t* p = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const double light = 1 - 0.25 * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / corner;
            for (int b = 0; b < 3; ++b)
                p[3 * x + b] = std::uint8_t(std::clamp(std::lround(bytes[b] * light + noise(random)), 0L, 255L));
        }
    }
    return frame;
}

TEST(MeasuredValues, AFrameWithoutAScreenReadsAsItsSideOfThePlateTypeOrNothingNeverAsTheOppositeSolid)
{
    // Bare paper or clear film is the light side, solid ink or black film the
    // dark one: a positive plate type reads them 0 and 100 %, a negative one
    // (whose dots are the light regions) 100 and 0 %, through the automatic
    // analysis and the grayscale analysis alike, in the colour channels and
    // in the black one. A grey whose side is in doubt gives no value.
    const struct {
        const char* name;
        Bgr colour;
        std::optional<bool> light;
    } frames[] = {{"paper", {228, 234, 236}, true}, {"solid", {35, 28, 30}, false}, {"grey", {128, 126, 130}, {}}};
    for (const auto& f : frames) {
        const QImage frame = unscreened(f.colour);
        for (int row = 0; row < int(PlateTypeTable.size()); ++row)
            for (int color : {kAutoColor, 0, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << f.name << ", " << PlateTypeTable[size_t(row)].Name.toStdString()
                                                  << ", colour " << color);
                const Shown shown = analyse(frame, row, color);
                EXPECT_FALSE(shown.group);
                EXPECT_FALSE(shown.lpi);
                const double expected = !f.light ? -1 : (*f.light != inkIsDot(row)) ? 100 : 0;
                EXPECT_EQ(shown.dotArea, expected);

                QImage painted = frame.copy();
                const GrayscaleOutcome gray = RunGrayscaleAnalysis(frame, painted, {color, row, inkIsDot(row)}, {});
                EXPECT_EQ(gray.measured, f.light.has_value());
                if (f.light) {
                    EXPECT_EQ(gray.dotArea, expected);
                }
            }
    }
}
