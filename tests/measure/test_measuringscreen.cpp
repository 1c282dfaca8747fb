// The operator's corrections of an automatic analysis and the analyses of the
// whole frame: the ruling rules over a table of values, the step buttons (with
// their repeat while held down), the ruling edit, the alternative screen, and
// the mottle and grayscale analyses on kit pictures.

#include "analysis/analysisrecords.h"
#include "analysis/mottle.h"
#include "analysis/tonelevels.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "app/valuetexts.h"
#include "measure/frameanalyses.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "measure/rulingstep.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "tests/support/picturekit.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace corvala;
using namespace corvala::test;

namespace {

constexpr int kPpi = 10000;

// ---- The ruling rules ------------------------------------------------------------------------

TEST(RulingStep, AShownResultStepsOnAGridOfFiveHundredthsWithinTheLimits)
{
    struct Case {
        const char* caption;
        int direction;
        bool metric;
        std::optional<double> ruling;
    };
    const Case cases[] = {
        {"59.97", +1, true, 60.00},  {"59.97", -1, true, 59.90}, {" 60.00", +1, true, 60.05},
        {"150.00", +1, true, 150},   {"18.00", -1, true, 18},    {"18.02", -1, true, 18},
        {"12.00", -1, true, 12},     {"12.00", +1, true, 12.05}, {"400.00", +1, false, 400},
        {"45.00", -1, false, 45},    {"399.98", +1, false, 400}, {"18.01", -1, true, 18},    {"150.00", +1, false, 150.05}, {"61.23", 0, true, 61.23},
        // No ruling to step from: no period follows, so nothing is divided by 0.
        {"-", +1, true, std::nullopt}, {"0", -1, true, std::nullopt}, {"", 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.caption << " " << c.direction << (c.metric ? " metric" : " inch"));
        const std::optional<double> ruling = SteppedResultRuling(QString::fromLatin1(c.caption), c.direction, c.metric);
        ASSERT_EQ(ruling.has_value(), c.ruling.has_value());
        if (ruling) {
            EXPECT_NEAR(*ruling, *c.ruling, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(PeriodOfRuling(50, true, kPpi), kPpi / 127.0);
    EXPECT_DOUBLE_EQ(PeriodOfRuling(125, false, kPpi), 80);
}

TEST(RulingStep, WithoutAResultTheCaptionStepsInWholeLinesOrTakesTheTypedRuling)
{
    struct Case {
        const char* lines;    // gsLines
        const char* caption;  // lOlines, as typed for direction 0
        int direction;
        bool metric;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"", "", +1, true, "43"},        {"", "", -1, true, "41"},          {"150", "150", +1, true, "150"},
        {"18", "18", -1, true, "18"},    {"400", "400", +1, false, "400"},  {"45", "45", -1, false, "45"},
        {"60", "60", +1, false, "61"},   {"-", "-", +1, true, "1"},
        // Direction 0 takes the typed caption, not the ruling before it.
        {"60", "75", 0, true, "75"},     {"60", "75.6", 0, true, "76"},     {"", "80", 0, false, "80"},
        {"60", "abc", 0, true, std::nullopt}, {"60", "0", 0, true, std::nullopt}, {"60", "-5", 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lines << " / " << c.caption << " " << c.direction);
        EXPECT_EQ(SteppedFreeRuling(QString::fromLatin1(c.lines), QString::fromLatin1(c.caption), c.direction,
                                    c.metric),
                  c.shown);
    }
}

TEST(RulingStep, ARulingFollowsTheUnitAndComesBackToTheTextItHad)
{
    RulingUnitSwitch units;
    EXPECT_EQ(units.Convert("98.43", false), "250.01");
    EXPECT_EQ(units.Convert("250.01", true), "98.43");
    // Typed in inch, the round trip would move it by a hundredth.
    EXPECT_EQ(units.Convert("250", true), "98.43");
    EXPECT_EQ(units.Convert("98.43", false), "250");
    EXPECT_EQ(units.Convert("98.43", true), "38.75") << "a second switch the same way converts again";
    for (const char* noRuling : {"", "-", "abc"})
        EXPECT_EQ(units.Convert(QString::fromLatin1(noRuling), false), QString::fromLatin1(noRuling));
}

// ---- The window ---------------------------------------------------------------------------------

struct FakeTarget : ProgramWindow, TargetPatchGrid {
    QWidget* form() override { return nullptr; }
    bool TargetMode() const override { return true; }
    int SelectedPatchRow() const override { return 1; }
    QString PatchCell(int, int) const override { return {}; }
};

double shown(const QLabel* label)
{
    bool ok = false;
    const double value = QLocale().toDouble(label->text().trimmed(), &ok);
    EXPECT_TRUE(ok) << label->objectName().toStdString() << ": " << label->text().toStdString();
    return value;
}

// A slightly blurred screen of one frame, 640 x 480.
ScreenSpec frameScreen(double lpi, double area, double angle)
{
    ScreenSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.lpi = lpi;
    spec.dotArea = area;
    spec.angleDegrees = angle;
    spec.blurSigma = 1.0;
    return spec;
}

// A chain of candidate screens with the given periods and no dots.
TDotGroup* candidates(std::initializer_list<double> periods)
{
    TDotGroup* first = nullptr;
    TDotGroup** link = &first;
    for (double period : periods) {
        auto* group = new TDotGroup;
        group->Period = period;
        group->Dark = true;
        *link = group;
        link = &group->Next;
    }
    return first;
}

class MeasuringScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gMetric = true;
        gsLangText.set(91, QStringLiteral("Only 24 bit pictures can be analysed."));
        QDir().mkpath(paths::logDir());
        start(1);
    }
    void TearDown() override
    {
        window.reset();
        Windows().clear();
        delete Errlog;
        Errlog = nullptr;
        gMetric = true;
        resetProgramEndRequest();
    }
    void start(int plateRow)
    {
        window.reset();
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
        writeFile(QDir::current().filePath("Flex.ini"),
                  QStringLiteral("[Flex]\nPixelperinch334=%1\nMethod=%2\n").arg(kPpi).arg(plateRow).toLatin1());
        ASSERT_TRUE(window->InitMainWindow());
        window->resize(1100, 700);
        window->show();
    }
    void analyse(const QImage& frame)
    {
        window->IBild = frame;
        window->btnAnalyse->setEnabled(true);
        QTest::mouseClick(window->btnAnalyse, Qt::LeftButton);
    }
    // The analysis of a 150 lpi screen (59.06 lines/cm) shows a ruling near it.
    void analyseScreen()
    {
        analyse(renderScreen(frameScreen(150, 0.3, 15)).image);
        ASSERT_NE(window->CurrentGroup, nullptr);
        ASSERT_NEAR(shown(window->lOlines), 59.06, 1.0);
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Opens the ruling edit over the label and types into it.
    void type(const QString& text, int key)
    {
        click(window->lOlines);
        ASSERT_FALSE(window->lOLinesEdit->isHidden());
        QTest::keyClick(window->lOLinesEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->lOLinesEdit, text);
        QTest::keyClick(window->lOLinesEdit, Qt::Key(key));
        EXPECT_TRUE(window->lOLinesEdit->isHidden());
    }
    double period() const { return static_cast<double>(window->CurrentGroup->Period); }

    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MeasuringScreen, TheStepButtonsMoveTheShownRulingAndItsPeriod)
{
    analyseScreen();
    type("59.97", Qt::Key_Return);
    EXPECT_EQ(window->lOlines->text().trimmed(), "59.97");
    EXPECT_NEAR(period(), kPpi / (2.54 * 59.97), 1e-9);
    click(window->btnRight);
    EXPECT_EQ(window->lOlines->text().trimmed(), "60.00");
    EXPECT_NEAR(period(), kPpi / (2.54 * 60.00), 1e-9);
    EXPECT_EQ(gsLines, window->lOlines->text());
    click(window->btnLeft);
    click(window->btnLeft);
    EXPECT_EQ(window->lOlines->text().trimmed(), "59.90");
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();

    gMetric = false;
    type("399.98", Qt::Key_Return);
    click(window->btnRight);
    EXPECT_EQ(window->lOlines->text().trimmed(), "400.00");
    click(window->btnRight);
    EXPECT_EQ(window->lOlines->text().trimmed(), "400.00") << "the highest inch ruling";
    EXPECT_NEAR(period(), kPpi / 400.0, 1e-9);
    // The screen's dots do not fit cells of that ruling: its dot area would
    // be above 100 %, so no value is shown that F6 or F7 could take.
    EXPECT_TRUE(window->lODotA->text().isEmpty()) << window->lODotA->text().toStdString();
    EXPECT_TRUE(window->lODotSize->text().isEmpty());
}

TEST_F(MeasuringScreen, WithoutAResultTheStepsChangeOnlyTheFixedRulingsText)
{
    click(window->btnRight);
    EXPECT_EQ(window->lOlines->text(), "43");
    EXPECT_EQ(gsLines, "43");
    click(window->btnLeft);
    click(window->btnLeft);
    EXPECT_EQ(window->lOlines->text(), "41");
    type("75", Qt::Key_Return);
    EXPECT_EQ(window->lOlines->text(), "75");
    EXPECT_EQ(gsLines, "75");
}

// With Fix ticked the ruling is read in the units shown: a unit change
// converts it both ways, also while no result shows it (after a capture), so
// the next analysis and the stored row keep the operator's ruling.
TEST_F(MeasuringScreen, AFixedRulingIsConvertedWithTheUnits)
{
    const QImage frame = renderScreen(frameScreen(150, 0.3, 15)).image;
    analyseScreen();
    window->FixScreen->setChecked(true);
    const QString fixed = gsLines.trimmed();
    window->ClearResults();  // what a capture does
    ASSERT_EQ(gsLines.trimmed(), fixed);

    gMetric = false;
    window->ApplyUnits();
    EXPECT_EQ(gsLines, MetricToInch(fixed, 1));
    window->ApplyUnits();  // a forced refresh in the same units changes nothing
    EXPECT_EQ(gsLines, MetricToInch(fixed, 1));
    analyse(frame);
    EXPECT_NEAR(period(), kPpi / *ParseShownNumber(MetricToInch(fixed, 1)), 1e-9);
    EXPECT_EQ(window->lOlines->text().trimmed(), MetricToInch(fixed, 1));

    gMetric = true;
    window->ApplyUnits();
    EXPECT_EQ(window->lOlines->text().trimmed(), fixed);
    EXPECT_EQ(gsLines.trimmed(), fixed);
    window->ClearResults();
    gMetric = false;
    window->ApplyUnits();
    gMetric = true;
    window->ApplyUnits();
    EXPECT_EQ(gsLines.trimmed(), fixed) << "switching to and fro never moves it";
}

// A stored row names the plate type, its settings, tone correction and time
// with the values: a plate type chosen after the analysis empties them, as a
// new frame does, and a change of units shows them again without a new stamp.
TEST_F(MeasuringScreen, APlateTypeChosenAfterTheAnalysisEmptiesItsValuesAndUnitsRestampNothing)
{
    for (int channel = 0; channel < 4; ++channel)
        gsLangText.set(260 + channel, QStringLiteral("Auto chose %1").arg(channel));
    // The built-in items as a language fills them.
    for (int item = 0; item < kFirstCustomItem; ++item) {
        const QString text = item == 2 ? kPlateTypeSeparator : QString::number(item);
        if (item < window->cbPlateType->count())
            window->cbPlateType->setItemText(item, text);
        else
            window->cbPlateType->addItem(text);
    }
    window->cbPlateType->setCurrentIndex(ComboIndexOfPlateTypeRow(1));
    analyseScreen();
    ASSERT_FALSE(window->lIll->text().isEmpty()) << "Vovur Plates analyse with Auto";
    const QDateTime stamped(QDate(2001, 2, 3), QTime(4, 5, 6));
    gMeasTime = stamped;
    const QString dotArea = window->lODotA->text();
    gMetric = false;
    window->ApplyUnits();
    EXPECT_EQ(window->lODotA->text(), dotArea);
    EXPECT_EQ(gMeasTime, stamped);
    gMetric = true;
    window->ApplyUnits();

    // The same type chosen again keeps the values.
    window->cbPlateTypeChange();
    EXPECT_EQ(window->lODotA->text(), dotArea);

    // "Masked Plates" reads the red channel: no channel is Auto's choice.
    window->cbPlateType->setCurrentIndex(ComboIndexOfPlateTypeRow(0));
    window->cbPlateTypeChange();
    for (const QLabel* label : {window->lODotA, window->lOlines, window->lODotSize, window->lODotDiam, window->lOEdge,
                                window->lOVoid})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_TRUE(window->lIll->text().isEmpty());
    gMetric = false;
    window->ApplyUnits();
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_EQ(gMeasTime, stamped);
}

TEST_F(MeasuringScreen, AStepButtonHeldDownRepeatsUntilItIsReleased)
{
    analyseScreen();
    type("59.97", Qt::Key_Return);
    QTest::mousePress(window->btnRight, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(window->gRepeatTimer, nullptr);
    EXPECT_EQ(window->gRepeatButton, 2);
    EXPECT_EQ(window->gRepeatTimer->interval(), 400);
    QTest::qWait(300);
    EXPECT_EQ(window->lOlines->text().trimmed(), "59.97") << "no step before 400 ms";
    QTest::qWait(400);
    const double held = shown(window->lOlines);
    EXPECT_GE(held, 60.00) << "stepped while held";
    EXPECT_EQ(window->gRepeatTimer->interval(), 100);
    QTest::mouseRelease(window->btnRight, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->gRepeatTimer, nullptr);
    EXPECT_NEAR(shown(window->lOlines), held + 0.05, 1e-9) << "the release steps once more";
    QTest::qWait(250);
    EXPECT_NEAR(shown(window->lOlines), held + 0.05, 1e-9) << "and the stepping ends";
}

TEST_F(MeasuringScreen, ATypedRulingIsTakenOnlyAsAPositiveNumberAndEscapeDropsIt)
{
    analyseScreen();
    const QString analysed = window->lOlines->text();
    const double analysedPeriod = period();
    type("60", Qt::Key_Escape);
    EXPECT_EQ(window->lOlines->text(), analysed);
    EXPECT_EQ(period(), analysedPeriod);
    for (const char* refused : {"abc", "0", "-3", " "}) {
        SCOPED_TRACE(refused);
        type(QString::fromLatin1(refused), Qt::Key_Return);
        EXPECT_EQ(window->lOlines->text(), analysed);
        EXPECT_EQ(period(), analysedPeriod);
    }
    type("61.23", Qt::Key_Return);
    EXPECT_EQ(window->lOlines->text().trimmed(), "61.23");
    EXPECT_NEAR(period(), kPpi / (2.54 * 61.23), 1e-9);

    // Leaving the edit takes the typed ruling as Enter does.
    click(window->lOlines);
    QTest::keyClick(window->lOLinesEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->lOLinesEdit, "62");
    window->FixScreen->setFocus();
    EXPECT_TRUE(window->lOLinesEdit->isHidden());
    EXPECT_EQ(window->lOlines->text().trimmed(), "62.00");
}

TEST_F(MeasuringScreen, InTargetModeTheRulingControlsDoNothing)
{
    FakeTarget target;
    Windows().FrmTarget = &target;
    window->lOlines->setText("59.06");
    window->CurrentGroup = window->Groups = candidates({50});
    click(window->btnRight);
    click(window->btnLeft);
    click(window->lOlines);
    EXPECT_TRUE(window->lOLinesEdit->isHidden());
    EXPECT_EQ(window->lOlines->text(), "59.06");
    EXPECT_EQ(period(), 50);
    Windows().FrmTarget = nullptr;
}

// In target mode the analysis leaves out a border of 50 pixels of the QM150
// camera's frames, whatever else the device's name holds.
TEST_F(MeasuringScreen, InTargetModeEveryQm150CameraLeavesOutTheFramesBorder)
{
    FakeTarget target;
    Windows().FrmTarget = &target;
    const QImage screen = renderScreen(frameScreen(150, 0.3, 15)).image;
    const auto dotsFound = [&](const char* camera) {
        gsCamera = QString::fromLatin1(camera);
        analyse(screen);
        return window->Label[6]->text();
    };
    const QString otherCamera = dotsFound("Webcam");
    for (const char* qm150 : {"QM150 Camera", "USB QM150 Camera 2"}) {
        SCOPED_TRACE(qm150);
        EXPECT_EQ(dotsFound(qm150), dotsFound("QM150 Camera"));
        EXPECT_NE(dotsFound(qm150), otherCamera);
    }
    gsCamera.clear();
    Windows().FrmTarget = nullptr;
}

TEST_F(MeasuringScreen, TheAlternativeShowsTheNextCandidateAndWrapsAround)
{
    struct Case {
        bool fixScreen;
        QString lines;
        double secondPeriod;  // what the second candidate's period becomes
    };
    for (const Case& c : {Case{false, "50", 60}, Case{true, "-", 60}, Case{true, "50", kPpi / 127.0}}) {
        SCOPED_TRACE(::testing::Message() << c.fixScreen << " " << c.lines.toStdString());
        window->InitMeas();
        window->Groups = window->CurrentGroup = candidates({40, 60});
        window->FixScreen->setChecked(c.fixScreen);
        gsLines = c.lines;
        window->btnAlternativeClick();
        ASSERT_EQ(window->CurrentGroup, window->Groups->Next);
        EXPECT_NEAR(period(), c.secondPeriod, 1e-9);
        EXPECT_NEAR(shown(window->lOlines), kPpi / c.secondPeriod / 2.54, 0.005);
        window->btnAlternativeClick();
        EXPECT_EQ(window->CurrentGroup, window->Groups);
        EXPECT_EQ(period(), 40) << "the first candidate keeps its own period";
    }
    // One candidate: F4 shows it again.
    window->InitMeas();
    window->Groups = window->CurrentGroup = candidates({40});
    window->btnAlternativeClick();
    EXPECT_EQ(window->CurrentGroup, window->Groups);
    // No result: nothing to move through.
    window->InitMeas();
    window->lOlines->setText("x");
    window->btnAlternativeClick();
    EXPECT_EQ(window->lOlines->text(), "x");
    window->FixScreen->setChecked(false);
}

TEST_F(MeasuringScreen, TheFixedRulingIsShownGrey)
{
    click(window->FixScreen);
    ASSERT_TRUE(window->FixScreen->isChecked());
    EXPECT_EQ(window->lOlines->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    click(window->FixScreen);
    EXPECT_EQ(window->lOlines->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// ---- Mottle and grayscale ---------------------------------------------------------------------

// A print with soft blotches: the unevenness the mottle rates.
QImage blotchyPrint()
{
    QImage picture = uniformField(640, 480, Bgr{120, 120, 120});
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const int v = 120 + int(25 * std::sin(x / 23.0) * std::cos(y / 31.0));
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uchar(v);
        }
    }
    return picture;
}

TEST_F(MeasuringScreen, TheMottleIsShownWithTwoDecimalsAndASmallPictureIsMeasuredStretched)
{
    const QImage print = blotchyPrint();
    window->IBild = print;
    click(window->btnMottle);
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d$").match(window->lOMottle->text()).hasMatch())
        << window->lOMottle->text().toStdString();
    // The channel is chosen by the tone levels, as the automatic analysis does.
    BuildHistograms(viewOf(print));
    const double expected = CalcMottle(viewOf(print), {}, ChooseByRatio(false));
    EXPECT_EQ(window->lOMottle->text(), QString::number(expected, 'f', 2));
    EXPECT_GT(expected, 0.5);
    EXPECT_EQ(gMeasPlateType, 1);

    window->IBild = uniformField(640, 480, Bgr{120, 120, 120});
    EXPECT_TRUE(window->MeasureMottleShown());
    EXPECT_EQ(window->lOMottle->text(), "0.00");

    // A 24-bit picture smaller than 640 x 480 is measured as the automatic
    // analysis sees it, stretched; the working picture stays as it is.
    const struct {
        QSize size;
        QSize measured;
    } small[] = {{{320, 240}, {640, 480}}, {{400, 480}, {640, 480}}, {{800, 400}, {800, 480}}};
    for (const auto& c : small) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << " x " << c.size.height());
        recorder.clear();
        const QImage picture = print.scaled(c.size).convertToFormat(QImage::Format_BGR888);
        window->IBild = picture;
        EXPECT_TRUE(window->MeasureMottleShown());
        EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
        const QImage stretched = picture.scaled(c.measured, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        BuildHistograms(viewOf(stretched));
        EXPECT_EQ(window->lOMottle->text(),
                  QString::number(CalcMottle(viewOf(stretched), {}, ChooseByRatio(false)), 'f', 2));
        EXPECT_EQ(window->IBild.size(), c.size);
    }

    recorder.clear();
    window->lOMottle->setText("old");
    window->IBild = QImage(640, 480, QImage::Format_RGB32);
    EXPECT_FALSE(window->MeasureMottleShown());
    EXPECT_EQ(recorder.texts(), QStringList{"Only 24 bit pictures can be analysed."});
    EXPECT_EQ(window->lOMottle->text(), "old");
}

TEST_F(MeasuringScreen, GrayscaleOfABlackPictureInTheBlackChannelIsNoDotAndPaintsItWhite)
{
    for (int plateRow : {0, 4}) {
        const bool positive = PlateTypeTable.at(size_t(plateRow)).Positive == 1;
        SCOPED_TRACE(::testing::Message() << "plate type " << plateRow);
        start(plateRow);
        gActPlateType.Color = 3;
        window->IBild = uniformField(640, 480, Bgr{0, 0, 0});
        window->GrayscaleAnalysis();
        EXPECT_EQ(window->lODotA->text(), positive ? "100.0" : "0.0");
        const QImage& painted = window->Bild->Picture();
        EXPECT_EQ(painted.pixel(8, 8), qRgb(255, 255, 255));
        EXPECT_EQ(painted.pixel(631, 471), qRgb(255, 255, 255));
        EXPECT_EQ(painted.pixel(320, 240), qRgb(255, 255, 255));
        EXPECT_EQ(painted.pixel(7, 100), qRgb(0, 0, 0)) << "the margin is not analysed";
        EXPECT_EQ(painted.pixel(632, 100), qRgb(0, 0, 0));
        EXPECT_EQ(window->IBild.pixel(320, 240), qRgb(0, 0, 0)) << "the frame is kept";
    }
}

// The share of black pixels within the grayscale analysis's margin of 8.
double blackShare(const QImage& painted)
{
    long long black = 0;
    long long all = 0;
    for (int y = 8; y < painted.height() - 8; ++y)
        for (int x = 8; x < painted.width() - 8; ++x, ++all)
            black += painted.pixel(x, y) == qRgb(0, 0, 0);
    return all > 0 ? double(black) / double(all) : 0;
}

// The grayscale share reads as the automatic analysis's for every plate
// type and channel: the paper's share on a negative plate type, the ink's on
// a positive one, whichever channel is analysed.
TEST_F(MeasuringScreen, GrayscaleReadsInTheAutomaticAnalysissSenseInEveryChannel)
{
    for (double tone : {0.3, 0.7}) {
        const RenderedScreen rendered = renderScreen(frameScreen(300, tone, 0));
        const double ink = 100 * rendered.inkShare;
        for (int plateRow : {0, 1, 3, 4}) {
            start(plateRow);
            const bool positive = PlateTypeTable.at(size_t(plateRow)).Positive == 1;
            for (int colour : {0, 1, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << "tone " << tone << " plate type " << plateRow << " colour "
                                                  << colour);
                gActPlateType.Color = colour;
                window->lOlines->setText("59.06");
                window->lOMottle->setText("1.00");
                window->IBild = rendered.image;
                window->GrayscaleAnalysis();
                EXPECT_NEAR(shown(window->lODotA), positive ? ink : 100 - ink, 3);
                EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d$").match(window->lODotA->text()).hasMatch());
                for (const QLabel* empty : {window->lOlines, window->lODotSize, window->lODotDiam, window->lOEdge,
                                            window->lOVoid, window->lOMottle, window->lOWidth})
                    EXPECT_TRUE(empty->text().isEmpty()) << empty->objectName().toStdString();
                EXPECT_EQ(gMeasPlateType, plateRow);
                EXPECT_EQ(gActPlateType.Channel, colour);
                // The colour channels paint the picture in its own sense,
                // the ink black; the black channel paints its light side black.
                EXPECT_NEAR(100 * blackShare(window->Bild->Picture()), colour == 3 ? 100 - ink : ink, 8);
            }
        }
    }
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
    window->IBild = QImage(640, 480, QImage::Format_RGB32);
    window->GrayscaleAnalysis();
    EXPECT_EQ(recorder.texts(), QStringList{"Only 24 bit pictures can be analysed."});
    EXPECT_TRUE(window->lODotA->text().isEmpty());
}

}  // namespace
