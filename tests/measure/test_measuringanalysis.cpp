// The measuring window's automatic analysis driven as the operator drives
// it: a frozen frame in `IBild`, the analyse button, and the result labels
// and picture it fills, in both unit systems and for positive and negative
// plate types; the refusals and the target check's failure.

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "measure/automaticanalysis.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "tests/support/picturekit.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace corvala;
using namespace corvala::test;

namespace {

constexpr double kPpi = 10000;
constexpr double kLpi = 150;
// The tolerances of the analysis on rendered screens: ruling 1.5 %, dot
// area 1.5 points; sizes and diameters follow from both.
constexpr double kRulingTolerance = 0.015;
constexpr double kAreaTolerance = 1.5;

// Stands in for the target window through both of its interfaces. The selected row is the area
// patch row, and `cell` is returned whatever patch is asked for, so a test steers the target check
// through that one text.
struct FakeTarget : ProgramWindow, TargetPatchGrid {
    QWidget* form() override { return nullptr; }
    bool TargetMode() const override { return true; }
    int SelectedPatchRow() const override { return row; }
    QString PatchCell(int, int) const override { return cell; }
    int row = kTargetAreaPatchRow;
    QString cell;
};

// Reads a label back with the default locale. A text that is no number, such as "-" or an empty
// one, fails the expectation but does not end the test; the caller then goes on with 0.
double shown(const QLabel* label)
{
    bool ok = false;
    const double value = QLocale().toDouble(label->text(), &ok);
    EXPECT_TRUE(ok) << label->objectName().toStdString() << ": " << label->text().toStdString();
    return value;
}

class MeasuringAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The analysis state, the plate type and the texts are globals that outlive a single test,
        // so each test begins by setting them afresh.
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gsLangText.set(91, QStringLiteral("Only 24 bit pictures can be analysed."));
        QDir().mkpath(paths::logDir());
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
    }
    void TearDown() override
    {
        // The window goes first, while the window registry and the log object it may still use
        // exist.
        window.reset();
        Windows().clear();
        delete Errlog;
        Errlog = nullptr;
        // The unit system test ends on its inch pass and would otherwise leave that setting to the
        // next test.
        gMetric = true;
        resetProgramEndRequest();
    }
    // The ini file has to be written before InitMainWindow, which takes the plate type from
    // `Method`; the second assertion proves that it did. A failed ASSERT only leaves this helper,
    // not the calling test.
    void start(int plateRow)
    {
        writeFile(QDir::current().filePath("Flex.ini"),
                  QStringLiteral("[Flex]\nPixelperinch334=10000\nMethod=%1\n").arg(plateRow).toLatin1());
        ASSERT_TRUE(window->InitMainWindow());
        ASSERT_EQ(gPlateTypeIdx, plateRow);
    }
    // As a capture leaves it: the frame in `IBild`, the analyse button enabled.
    void analyse(const QImage& frame)
    {
        window->IBild = frame;
        // Qt delivers no mouse clicks to a disabled widget, so without this the analysis would not
        // run.
        window->btnAnalyse->setEnabled(true);
        QTest::mouseClick(window->btnAnalyse, Qt::LeftButton);
    }
    static RenderedScreen screen(double area, int width = 1280, int height = 1024)
    {
        ScreenSpec spec;
        spec.width = width;
        spec.height = height;
        spec.lpi = kLpi;
        spec.ppi = kPpi;
        spec.dotArea = area;
        spec.angleDegrees = 15;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        return renderScreen(spec);
    }

    // Declaration order matters: the scope refers to the recorder, and the window, declared last,
    // is destroyed before both.
    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MeasuringAnalysis, ShowsTheScreensValuesInBothUnitSystems)
{
    struct Case {
        int plateRow;       // 4 "Coated Paper" positive, 0 "Masked Plates" negative,
        double inkArea;     // 2 "Film Neg" analysed in the black channel
        double shownArea;   // what the dot area shows: a negative type shows the paper
        bool voidFactor;
    };
    const RenderedScreen thirty = screen(0.3);
    const RenderedScreen fortyFive = screen(0.45);
    for (const Case& c : {Case{4, 0.3, 30, true}, Case{0, 0.3, 70, false}, Case{2, 0.45, 55, false}}) {
        const RenderedScreen& rendered = c.inkArea == 0.3 ? thirty : fortyFive;
        // Each plate type gets a window of its own that reads the ini file anew. The new window is
        // built before the assignment destroys the old one.
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
        start(c.plateRow);
        for (bool metric : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "plate type " << c.plateRow << (metric ? " metric" : " inch"));
            gMetric = metric;
            analyse(rendered.image);
            // Compares with the ink share actually rendered, not the nominal one. Plate type 4
            // shows 30 for 0.3 ink, so the ink share is taken; type 0 shows 70, so the remainder,
            // the paper, is.
            const double shownInk = c.shownArea == c.inkArea * 100 ? rendered.inkShare : 1 - rendered.inkShare;
            EXPECT_NEAR(shown(window->lODotA), 100 * shownInk, kAreaTolerance);

            // Metric rulings are lines per centimetre: 150 / 2.54 = 59.06.
            const double perUnit = metric ? kLpi / 2.54 : kLpi;
            EXPECT_NEAR(shown(window->lOlines), perUnit, perUnit * kRulingTolerance);
            EXPECT_EQ(gsLines, window->lOlines->text());

            // The shown dot's share of its cell, and its diameter.
            const double unit = metric ? 25400 / kPpi : 1000 / kPpi;
            // Area of one cell in square micrometres or square mils. Metric: 66.7 pixels of 2.54
            // give 169.3, squared about 28674; inch: 6.67 squared is 44.4.
            const double cell = std::pow(kPpi / kLpi * unit, 2);
            // The tolerance is doubled because the size carries the ruling's error too: 1.5 % in
            // the ruling is about 3 % in the cell's area.
            EXPECT_NEAR(100 * shown(window->lODotSize) / cell, c.shownArea, 2 * kAreaTolerance);
            // Diameter of the circle with the dot's area: 30 % of 28674 is 8602, which gives about
            // 104.7 micrometres.
            const double diameter = 2 * std::sqrt(c.shownArea / 100 * cell / std::numbers::pi);
            EXPECT_NEAR(shown(window->lODotDiam), diameter, diameter * 0.03);

            const double edge = shown(window->lOEdge);
            EXPECT_GE(edge, 90);
            EXPECT_LE(edge, 150);
            EXPECT_FALSE(window->lOEdge->text().contains('.'));
            EXPECT_EQ(window->lOVoid->text() != "-", c.voidFactor);
            EXPECT_TRUE(window->Label[6]->text().startsWith("n="));
            EXPECT_TRUE(window->lOMottle->text().isEmpty());
            EXPECT_EQ(gMeasPlateType, c.plateRow);
        }
        EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
    }
}

TEST_F(MeasuringAnalysis, ThePictureShowsTheDotsOutlinesAndCells)
{
    start(1);
    analyse(screen(0.3, 640, 480).image);
    const QImage picture = window->Bild->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(640, 480));
    int red = 0;
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Only exact pure red and blue count, so blended or merely reddish pixels do not help
            // to reach the limits.
            red += picture.pixel(x, y) == qRgb(255, 0, 0);
            blue += picture.pixel(x, y) == qRgb(0, 0, 255);
        }
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 1000);
    // Rendering the same spec again must give the same pixels, noise included, for this comparison
    // to hold.
    EXPECT_EQ(window->IBild.pixel(100, 100), screen(0.3, 640, 480).image.pixel(100, 100)) << "the frame is kept";
}

TEST_F(MeasuringAnalysis, ANarrowPictureIsAnalysedAt640By480AndOthersAreRefused)
{
    start(1);
    analyse(screen(0.3, 320, 240).image);
    // The enlarged picture replaces the frame in `IBild` itself.
    EXPECT_EQ(window->IBild.size(), QSize(640, 480));
    EXPECT_FALSE(window->lODotA->text().isEmpty());

    // The format alone causes the refusal, so the pixels are left unset. The labels still hold the
    // previous analysis here, so finding them empty shows that a refusal clears them.
    analyse(QImage(640, 480, QImage::Format_RGB32));
    EXPECT_EQ(recorder.texts(), QStringList{"Only 24 bit pictures can be analysed."});
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_TRUE(window->lOlines->text().isEmpty());
}

TEST_F(MeasuringAnalysis, NoScreenShowsOnlyTheAreaShare)
{
    start(1);
    analyse(uniformField(640, 480, kPaper));
    // Without a group the area share is still shown, while the values that need a dot or a ruling
    // read "-" and the edge stays empty.
    EXPECT_EQ(window->CurrentGroup, nullptr);
    EXPECT_FALSE(window->lODotA->text().isEmpty());
    EXPECT_EQ(window->lOlines->text(), "-");
    EXPECT_EQ(window->lODotSize->text(), "-");
    EXPECT_EQ(window->lODotDiam->text(), "-");
    EXPECT_EQ(window->lOEdge->text(), "");
    EXPECT_EQ(gsLines, "-");
}

TEST_F(MeasuringAnalysis, ATargetAreaThatIsNoNumberShowsTheErrorAndLeavesTheLabelsEmpty)
{
    FakeTarget target;
    target.cell = "n/a";
    Windows().FrmTarget = &target;
    start(1);
    analyse(screen(0.3, 640, 480).image);
    // An ASSERT, because the next line reads the first entry. Exactly one message may appear for
    // the bad cell.
    ASSERT_EQ(recorder.shown().size(), 1u);
    EXPECT_TRUE(recorder.shown()[0].text.contains("n/a")) << recorder.shown()[0].text.toStdString();
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_EQ(window->Groups, nullptr);

    // The same window must recover once the cell is a number. The recorder keeps earlier messages,
    // so it is cleared first.
    target.cell = "30";
    recorder.clear();
    analyse(screen(0.3, 640, 480).image);
    EXPECT_TRUE(recorder.shown().empty());
    EXPECT_NEAR(shown(window->lODotA), 30, 3.5) << "the area patch snaps toward the target's value";
    // The registry points to a local object, so the entry is removed before `target` goes out of
    // scope.
    Windows().FrmTarget = nullptr;
}

}  // namespace
