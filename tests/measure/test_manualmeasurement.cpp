// The measuring window's hand-marked evaluations driven as the operator
// drives them: marks drawn with the mouse on rendered pictures of known
// truth (a screen of known dot area and ruling, a dot of known diameter, a
// line of known width) at each zoom level, then the button that evaluates
// them; and the rules of the dot ratio, the shown values and the line fit.

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "app/valuetexts.h"
#include "measure/dotratio.h"
#include "measure/frmmain.h"
#include "measure/linewidth.h"
#include "measure/manualdotarea.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "tests/support/picturekit.h"
#include "tests/support/renderchecker.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace corvala;
using namespace corvala::test;

namespace {

constexpr double kPi = std::numbers::pi;
// 2540 pixels per inch: one pixel is 10 micrometres.
constexpr int kPpi = 2540;
// A screen of period 40 pixels (25 lines/cm) and 30 % dot area: dots of
// radius 12.36 pixels centred at (40 i + 0.37, 40 j + 0.61).
constexpr double kScreenPeriod = 40;
constexpr double kScreenArea = 0.30;

double number(const QString& text)
{
    QString t = text;
    bool ok = false;
    const double value = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

QImage screenPicture(int width = 640, int height = 480)
{
    ScreenSpec spec;
    spec.width = width;
    spec.height = height;
    spec.ppi = kPpi;
    spec.lpi = kPpi / kScreenPeriod;
    spec.dotArea = kScreenArea;
    return renderScreen(spec).image;
}

// A vertical bar over the columns [left, left + width) from top to bottom.
QImage barPicture(int left, int width, bool darkLine, int height = 480)
{
    const Bgr line = darkLine ? kInk : kPaper;
    const Bgr ground = darkLine ? kPaper : kInk;
    QImage picture = uniformField(640, height, ground);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.scanLine(y);
        for (int x = left; x < left + width; ++x) {
            row[3 * x] = line.b;
            row[3 * x + 1] = line.g;
            row[3 * x + 2] = line.r;
        }
    }
    return picture;
}

double displayScale(int zoom)
{
    return zoom >= 1 ? 2.0 : zoom <= -1 ? 0.5 : 1.0;
}

class ManualMeasurement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysisState();
        gActPlateType = TPlateType{};
        gMetric = true;
        gsLines.clear();
        gSemiAutoDone = false;
        for (int id : {91, 92, 93})
            gsLangText.set(id, QStringLiteral("text %1").arg(id));
        QDir().mkpath(paths::logDir());
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
        window->Ppi = kPpi;
        window->LineLength = 1000;
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        Windows().clear();
        delete Errlog;
        Errlog = nullptr;
        gMetric = true;
    }
    void showPicture(const QImage& picture, int zoom)
    {
        window->IBild = picture;
        window->ZoomLevel = zoom;
        window->DrawPicture();
        window->Tools.Reset();
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys)
    {
        QMouseEvent event(type, at, window->Bild->mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(window->Bild, &event);
    }
    // A drag between two picture pixels, made on the picture as shown.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const double z = displayScale(window->ZoomLevel);
        const QPoint a = (from * z).toPoint();
        const QPoint b = (to * z).toPoint();
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, keys);
        send(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton, keys);
        send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, keys);
        send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton, keys);
    }
    // The dot tool across a dot's diameter, then the ruling tool along one
    // side of its cell.
    void drawDotAndSide(QPointF centre, double radius, QPointF sideFrom, QPointF sideTo)
    {
        window->PressToolButton(PictureTool::DrawDot);
        drag(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
        drag(sideFrom, sideTo);
    }
    void drawEdges(QPointF leftTop, QPointF leftBottom, QPointF rightTop, QPointF rightBottom)
    {
        click(window->barcodelineleftbtn);
        drag(leftTop, leftBottom);
        drag(rightTop, rightBottom);
    }
    void click(TkxButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 16)); }
    QStringList warnings() const
    {
        QStringList texts;
        for (const auto& s : recorder.shown())
            if (s.kind == RecordingDialogs::Kind::Message && s.icon == DialogIcon::Warning)
                texts << s.text;
        return texts;
    }
    // The picture as shown is the unzoomed picture.
    void expectUnzoomedPicture()
    {
        EXPECT_EQ(window->ZoomLevel, 0);
        EXPECT_EQ(window->Bild->Picture().size(), window->IBild.size());
    }

    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};

}  // namespace

// ---- Plain rules ----------------------------------------------------------------------

TEST(DotRatioRules, ShareOfTheCellUnderARoundDot)
{
    const struct {
        double radius;
        double side;
        double share;
    } cases[] = {
        {10, 40, kPi / 16},  // half the side: 19.6 %
        {20, 40, kPi / 4},   // the side: 78.5 %
        // Crossing the edges: the circle less four segments.
        {25, 40, (kPi * 625 - 4 * (625 * std::acos(0.8) - 20 * 15)) / 1600},
        {20 * std::numbers::sqrt2, 40, 1.0},  // through the corners
        {40, 40, 1.0},                        // beyond them the cell stays full
    };
    for (const auto& c : cases)
        EXPECT_NEAR(*DotCellRatio(c.radius, c.side), c.share, 1e-9) << c.radius;
    EXPECT_FALSE(DotCellRatio(10, 0).has_value());

    TDotMark dot{100, 100, 20, 0};
    std::array<QPoint, 5> side{QPoint(80, 80), QPoint(120, 80)};
    EXPECT_EQ(EstimatedDotAreaText(dot, side)->replace(',', '.'), "78.5");
    dot.Radius = 10;
    EXPECT_EQ(EstimatedDotAreaText(dot, side)->replace(',', '.'), "19.6");
    side[1] = side[0];
    EXPECT_FALSE(EstimatedDotAreaText(dot, side));
    side = {};
    EXPECT_FALSE(EstimatedDotAreaText(dot, side));
}

TEST(ManualValueRules, PeriodAndDotSizeInBothUnits)
{
    // 40 pixels at 2540 ppi and a dot of 480 pixels, 30 % of the cell. A
    // picture 640 pixels wide or wider is measured at its own size, as the
    // automatic analysis measures it; a narrower one as stretched to 640.
    // Dot size and diameter show as the automatic analysis shows them:
    // whole micrometres, hundredths of a mil.
    const struct {
        int width;
        bool metric;
        const char* lines;
        const char* dotSize;
        const char* dotDiameter;
    } cases[] = {
        {640, true, "25.00", "48000", "247"},   {640, false, "63.50", "74.40", "9.73"},
        {1280, true, "25.00", "48000", "247"},  {1280, false, "63.50", "74.40", "9.73"},
        {320, true, "12.50", "192000", "494"},  {320, false, "31.75", "297.60", "19.47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << (c.metric ? " metric" : " inch"));
        ManualValueTexts texts = ManualValues(40, 480, c.width, kPpi, c.metric);
        EXPECT_EQ(texts.dotArea.replace(',', '.'), "30.00");
        EXPECT_EQ(texts.lines.replace(',', '.'), c.lines);
        EXPECT_EQ(texts.dotSize.replace(',', '.'), c.dotSize);
        EXPECT_EQ(texts.dotDiameter.replace(',', '.'), c.dotDiameter);
    }
    const ManualValueTexts none = ManualValues(0, 480, 640, kPpi, true);
    EXPECT_TRUE(none.dotArea.isEmpty());
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_EQ(none.dotSize, "48000");
}

TEST(ManualValueRules, FixedCellSideOnlyWithinTheRulingRange)
{
    EXPECT_EQ(FixedCellSide("60", true, 10000), 66);  // Round(10000 / 152.4)
    EXPECT_EQ(FixedCellSide("10", true, 10000), 0);
    EXPECT_EQ(FixedCellSide("150", false, 10000), 67);
    EXPECT_EQ(FixedCellSide("401", false, 10000), 0);
    EXPECT_EQ(FixedCellSide("-", true, 10000), 0);
}

TEST(LineFitRules, LineThroughTwoPoints)
{
    const LineFit fit = LineCoefficients(10, 0, 12, 100);
    EXPECT_DOUBLE_EQ(fit.slope, 50);
    EXPECT_EQ(fit.XAt(50), 11);
    const LineFit vertical = LineCoefficients(7, 0, 7, 100);
    EXPECT_EQ(vertical.slope, 0);
    EXPECT_EQ(vertical.intercept, 7);
}

// ---- Semi-automatic dot area ----------------------------------------------------------

TEST_F(ManualMeasurement, RulingCellFindsAreaAndRulingAtEachZoomLevel)
{
    for (int zoom : {-1, 0, 1}) {
        SCOPED_TRACE(zoom);
        showPicture(screenPicture(), zoom);
        drawDotAndSide({200.37, 200.61}, 12, {180, 180}, {220, 180});
        ASSERT_GT(window->Tools.RulingPoly[0].x(), 0);
        click(window->ManualCalcBtn);
        EXPECT_NEAR(number(window->lODotA->text()), 100 * kScreenArea, 1.5);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4);
        EXPECT_EQ(gsLines, window->lOlines->text());
        // 30 % of a 400-micrometre cell: a dot of 247 micrometres.
        EXPECT_NEAR(number(window->lODotDiam->text()), 247, 8);
        EXPECT_NEAR(number(window->lODotSize->text()), 48000, 2500);
        EXPECT_TRUE(window->lOWidth->text().isEmpty());
        expectUnzoomedPicture();
        EXPECT_TRUE(gSemiAutoDone);
        EXPECT_EQ(window->Tools.DrawnDot.X, 0);
    }
    // The marks are used up: a second press changes nothing.
    window->lODotA->setText("kept");
    click(window->ManualCalcBtn);
    EXPECT_EQ(window->lODotA->text(), "kept");

    QImage rendered = window->grab().toImage();
    rendered.save(renderOutputDir() + QStringLiteral("/manual_semiauto.png"));
}

TEST_F(ManualMeasurement, SelectedDotsTakeTheFullSideAsPeriod)
{
    for (int zoom : {0, 1}) {
        SCOPED_TRACE(zoom);
        showPicture(screenPicture(), zoom);
        click(window->MulDotBtn);
        for (QPointF centre : {QPointF(200.37, 200.61), QPointF(240.37, 200.61), QPointF(280.37, 240.61)})
            drag(centre - QPointF(12, 0), centre + QPointF(12, 0));
        EXPECT_EQ(window->Tools.MulDotCount, 3);
        drag({100, 100}, {140, 100}, Qt::ControlModifier);
        click(window->ManualCalcBtn);
        EXPECT_NEAR(number(window->lODotA->text()), 100 * kScreenArea, 1.5);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4);
        expectUnzoomedPicture();
        EXPECT_TRUE(window->DrawStdBtn->Down());
    }
}

TEST_F(ManualMeasurement, FixedRulingGivesTheCellSideAndKeepsTheRulingLabel)
{
    window->FixScreen->setChecked(true);
    for (int zoom : {-1, 0}) {
        SCOPED_TRACE(zoom);
        gsLines = "25";
        window->lOlines->setText("25");
        showPicture(screenPicture(), zoom);
        // The side drawn is short: the fixed ruling sets the cell.
        drawDotAndSide({200.37, 200.61}, 12, {180, 180}, {200, 180});
        click(window->ManualCalcBtn);
        EXPECT_NEAR(number(window->lODotA->text()), 100 * kScreenArea, 1.5);
        EXPECT_EQ(window->lOlines->text(), "25");
        EXPECT_EQ(gsLines, "25");
    }
    // 10 lines/cm is outside the range: the side is 0 and no area is shown.
    gsLines = "10";
    showPicture(screenPicture(), 0);
    drawDotAndSide({200.37, 200.61}, 12, {180, 180}, {220, 180});
    click(window->ManualCalcBtn);
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_FALSE(window->lODotSize->text().isEmpty());
}

TEST_F(ManualMeasurement, MissingMarksAndOtherPicturesMeasureNothing)
{
    showPicture(screenPicture(), 0);
    window->PressToolButton(PictureTool::DrawDot);
    drag({188, 200}, {212, 200});
    window->lODotA->setText("kept");
    click(window->ManualCalcBtn);
    EXPECT_EQ(window->lODotA->text(), "kept");
    EXPECT_FALSE(gSemiAutoDone);

    window->IBild = window->IBild.convertToFormat(QImage::Format_RGB32);
    click(window->ManualCalcBtn);
    click(window->SingleManBtn);
    EXPECT_EQ(warnings(), QStringList({"text 91", "text 91"}));
    EXPECT_EQ(window->lODotA->text(), "kept");
}

// Marks on bare paper grow no dot: nothing is shown that F6 could store, not
// even the values of the measurement before, and the marks are used up.
TEST_F(ManualMeasurement, MarksThatGrowNoDotShowNothing)
{
    for (bool semiAutomatic : {true, false}) {
        SCOPED_TRACE(semiAutomatic ? "semi-automatic" : "single dot");
        gSemiAutoDone = false;
        showPicture(uniformField(640, 480, kPaper), 0);
        for (QLabel* label : {window->lODotA, window->lOlines, window->lODotSize, window->lODotDiam})
            label->setText("99");
        drawDotAndSide({200.37, 200.61}, 12, {180, 180}, {220, 180});
        click(semiAutomatic ? window->ManualCalcBtn : window->SingleManBtn);
        for (const QLabel* label : {window->lODotA, window->lODotSize, window->lODotDiam})
            EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
        EXPECT_TRUE(gSemiAutoDone);
        EXPECT_TRUE(warnings().isEmpty());
    }
}

// ---- Single dot -----------------------------------------------------------------------

TEST_F(ManualMeasurement, SingleDotOfKnownDiameterAtEachZoomLevel)
{
    for (int zoom : {-1, 0, 1}) {
        SCOPED_TRACE(zoom);
        showPicture(screenPicture(), zoom);
        drawDotAndSide({240.37, 280.61}, 13, {220, 260}, {260, 260});
        click(window->SingleManBtn);
        // The dot of radius 12.36: 480 pixels, 30 % of the 40-pixel side drawn.
        EXPECT_NEAR(number(window->lODotA->text()), 100 * kScreenArea, 1.5);
        EXPECT_NEAR(number(window->lODotDiam->text()), 247, 8);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4);
        expectUnzoomedPicture();
        EXPECT_TRUE(gSemiAutoDone);
    }
}

TEST_F(ManualMeasurement, SingleDotButtonRules)
{
    showPicture(screenPicture(), 0);
    drawDotAndSide({240.37, 280.61}, 13, {220, 260}, {260, 260});
    // With the multi-dot tool down the button does nothing.
    window->MulDotBtn->SetDown(true);
    window->lODotA->setText("kept");
    click(window->SingleManBtn);
    EXPECT_EQ(window->lODotA->text(), "kept");
    window->MulDotBtn->SetDown(false);

    // Without a ruling side the results are cleared and nothing is measured.
    window->Tools.RulingPoly = {};
    click(window->SingleManBtn);
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_FALSE(gSemiAutoDone);

    // A cell reaching past the picture grows no dot: no value is shown.
    showPicture(screenPicture(), 0);
    drawDotAndSide({600.37, 440.61}, 12, {580, 420}, {640, 420});
    click(window->SingleManBtn);
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_TRUE(window->lODotSize->text().isEmpty());
}

// The manual tools measure a picture as the automatic analysis does: a frame
// 640 pixels wide or wider at its own size, a narrower one as stretched to
// 640. The same screen (25 lines/cm, dots of 247 micrometres) drawn at each
// size gives the same values from the semi-automatic tool, the single dot
// and F3.
TEST_F(ManualMeasurement, ManualToolsAgreeWithTheAutomaticAnalysisOnFramesOfEverySize)
{
    const struct {
        QSize size;
        double period;  // pixels of the picture
    } cases[] = {{{1280, 1024}, 40}, {{640, 480}, 40}, {{320, 240}, 20}};
    // "Coated Paper": F3's dot is the ink dot, as the manual tools' is.
    gPlateTypeIdx = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << " x " << c.size.height());
        ScreenSpec spec;
        spec.width = c.size.width();
        spec.height = c.size.height();
        spec.ppi = kPpi * c.period / kScreenPeriod;
        spec.lpi = spec.ppi / c.period;
        spec.dotArea = kScreenArea;
        const QImage picture = renderScreen(spec).image;
        const double p = c.period;
        const QPointF centre(5 * p + 0.37, 5 * p + 0.61);
        const double radius = 0.3 * p;
        const QPointF sideFrom(4.5 * p, 4.5 * p);
        const QPointF sideTo(5.5 * p, 4.5 * p);
        // A picture pixel of a narrower picture is a larger part of a dot.
        const double diameterTolerance = 8 * kScreenPeriod / p;

        showPicture(picture, 0);
        drawDotAndSide(centre, radius, sideFrom, sideTo);
        click(window->ManualCalcBtn);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4) << "semi-automatic";
        EXPECT_NEAR(number(window->lODotDiam->text()), 247, diameterTolerance) << "semi-automatic";

        showPicture(picture, 0);
        drawDotAndSide(centre, radius, sideFrom, sideTo);
        click(window->SingleManBtn);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4) << "single dot";
        EXPECT_NEAR(number(window->lODotDiam->text()), 247, diameterTolerance) << "single dot";

        showPicture(picture, 0);
        window->RunAnalysis();
        ASSERT_NE(window->CurrentGroup, nullptr);
        EXPECT_NEAR(number(window->lOlines->text()), 25.0, 0.4) << "F3";
        EXPECT_NEAR(number(window->lODotDiam->text()), 247, diameterTolerance) << "F3";
    }
}

// A manual result stores as one measurement: stamped with its own time and
// plate type, with the labels it does not compute empty, and its values
// converted when the unit system changes, as F3's are.
TEST_F(ManualMeasurement, AManualResultIsOneMeasurementInEitherUnitSystem)
{
    enum class Tool { SemiAutomatic, SingleDot, DotRatio };
    const QDateTime earlier(QDate(2001, 2, 3), QTime(4, 5, 6));
    for (Tool tool : {Tool::SemiAutomatic, Tool::SingleDot, Tool::DotRatio}) {
        SCOPED_TRACE(int(tool));
        gMetric = true;
        showPicture(screenPicture(), 0);
        // The values, time and plate type of an earlier automatic analysis.
        QLabel* const results[] = {window->lODotA, window->lOlines, window->lODotSize, window->lODotDiam,
                                   window->lOEdge, window->lOVoid,  window->lOMottle};
        for (QLabel* label : results)
            label->setText("99");
        gMeasTime = earlier;
        gMeasPlateType = 0;
        gPlateTypeIdx = 4;
        const QDateTime before = QDateTime::currentDateTime();
        drawDotAndSide({200.37, 200.61}, 12, {180, 180}, {220, 180});
        click(tool == Tool::SemiAutomatic ? window->ManualCalcBtn
              : tool == Tool::SingleDot   ? window->SingleManBtn
                                          : window->DotRatio);
        EXPECT_GE(gMeasTime, before);
        EXPECT_EQ(gMeasPlateType, 4);
        EXPECT_NE(window->lODotA->text(), "99");
        QStringList empty{"lOEdge", "lOVoid", "lOMottle"};
        if (tool == Tool::DotRatio)
            empty << "lOlines" << "lODotSize" << "lODotDiam";
        for (const QLabel* label : results)
            EXPECT_EQ(label->text().isEmpty(), empty.contains(label->objectName()))
                << label->objectName().toStdString() << " " << label->text().toStdString();

        QStringList metricTexts;
        for (const QLabel* label : results)
            metricTexts << label->text();
        gMetric = false;
        window->ApplyUnits();
        if (tool == Tool::DotRatio) {
            EXPECT_EQ(window->lODotA->text(), metricTexts[0]);
        } else {
            EXPECT_EQ(window->lODotA->text(), metricTexts[0]);
            EXPECT_NEAR(number(window->lOlines->text()), number(metricTexts[1]) * 2.54, 0.02);
            // Hundredths of a (square) mil; stored back in metric they are
            // the metric values to within their rounding.
            EXPECT_TRUE(QRegularExpression("^\\d+[.,]\\d\\d$").match(window->lODotSize->text()).hasMatch());
            EXPECT_TRUE(QRegularExpression("^\\d+[.,]\\d\\d$").match(window->lODotDiam->text()).hasMatch());
            EXPECT_NEAR(number(InchToMetric(window->lODotSize->text(), std::uint8_t(UnitMode::DotSize), false)),
                        number(metricTexts[2]), 4);
            EXPECT_NEAR(number(InchToMetric(window->lODotDiam->text(), std::uint8_t(UnitMode::Length), false)),
                        number(metricTexts[3]), 0.7);
        }
        gMetric = true;
        window->ApplyUnits();
        for (int i = 0; i < int(std::size(results)); ++i)
            EXPECT_EQ(results[i]->text(), metricTexts[i]) << results[i]->objectName().toStdString();
    }
}

// ---- Dot ratio --------------------------------------------------------------------------

TEST_F(ManualMeasurement, DotRatioFromTheDrawnMarks)
{
    for (int zoom : {-1, 0, 1}) {
        SCOPED_TRACE(zoom);
        showPicture(screenPicture(), zoom);
        drawDotAndSide({200, 200}, 20, {180, 180}, {220, 180});
        window->lOWidth->setText("12");
        click(window->DotRatio);
        EXPECT_EQ(window->lODotA->text().replace(',', '.'), "78.5");
        EXPECT_TRUE(window->lOWidth->text().isEmpty());
    }
    // Nothing while dots are selected, nor without a ruling side.
    window->lODotA->setText("kept");
    window->MulDotBtn->SetDown(true);
    click(window->DotRatio);
    EXPECT_EQ(window->lODotA->text(), "kept");
    window->MulDotBtn->SetDown(false);
    window->Tools.RulingPoly = {};
    window->EstimateDotArea();
    EXPECT_EQ(window->lODotA->text(), "kept");
}

// ---- Line width -------------------------------------------------------------------------

TEST_F(ManualMeasurement, LineOfKnownWidthAtEachZoomLevelAndPolarity)
{
    for (bool dark : {true, false})
        for (int zoom : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << " zoom " << zoom);
            // 30 pixels: 300 micrometres.
            showPicture(barPicture(300, 30, dark), zoom);
            drawEdges({302, 40}, {302, 300}, {328, 40}, {328, 300});
            EXPECT_EQ(window->lOWidth->text().replace(',', '.'), "300.0");
            EXPECT_DOUBLE_EQ(gLastLineWidth, 300.0);
            expectUnzoomedPicture();
            // The refined edges in red, the band's corners kept.
            EXPECT_EQ(window->Bild->Picture().pixel(dark ? 299 : 300, 60), qRgb(255, 0, 0));
            EXPECT_EQ(window->Tools.RulingPoly[0].y(), 20);
            EXPECT_EQ(window->Tools.RulingPoly[4], window->Tools.RulingPoly[0]);
            EXPECT_TRUE(window->DrawStdBtn->Down());
        }
    QImage rendered = window->grab().toImage();
    rendered.save(renderOutputDir() + QStringLiteral("/manual_linewidth.png"));
}

TEST_F(ManualMeasurement, LineWidthEdgesInAnyDirectionAndInMils)
{
    showPicture(barPicture(300, 30, true), 0);
    drawEdges({301, 300}, {301, 40}, {329, 300}, {329, 40});
    EXPECT_EQ(window->lOWidth->text().replace(',', '.'), "300.0");
    const QDateTime stamp = gMeasTime;
    EXPECT_TRUE(stamp.isValid());

    gMetric = false;
    showPicture(barPicture(300, 30, true), 0);
    drawEdges({301, 40}, {301, 300}, {329, 40}, {329, 300});
    EXPECT_EQ(window->lOWidth->text().replace(',', '.'), "11.8110");
    EXPECT_DOUBLE_EQ(gLastLineWidth, 300.0);
}

TEST_F(ManualMeasurement, LineWidthBandEndsWithThePicture)
{
    // A band of 3 mm (300 rows from row 20) reaches past a picture of 240
    // rows: only the rows inside are measured.
    window->LineLength = 3000;
    showPicture(barPicture(300, 30, true, 240), 0);
    drawEdges({301, 10}, {301, 230}, {329, 10}, {329, 230});
    EXPECT_EQ(window->lOWidth->text().replace(',', '.'), "300.0");
    EXPECT_EQ(window->Tools.RulingPoly[1].y(), 320);
    EXPECT_TRUE(recorder.shown().empty());
}

TEST_F(ManualMeasurement, LineWidthRefusals)
{
    showPicture(barPicture(300, 30, true), 0);
    gLastLineWidth = 5;
    // 49 rows.
    click(window->barcodelineleftbtn);
    drag({301, 40}, {301, 89});
    window->lOWidth->setText("kept");
    drag({329, 40}, {329, 300});
    EXPECT_EQ(window->lOWidth->text(), "kept");
    // The right edge left of the left one.
    drawEdges({329, 40}, {329, 300}, {301, 40}, {301, 300});
    EXPECT_EQ(warnings(), QStringList({"text 92", "text 93"}));
    EXPECT_EQ(gLastLineWidth, 5);
}
