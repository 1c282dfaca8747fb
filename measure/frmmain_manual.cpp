// The measuring window's hand-marked evaluations: the semi-automatic dot
// area, the dot ratio, the single dot and the line width. The measurements
// live in plain classes (manualdotarea.h, dotratio.h, linewidth.h); this file
// hands them the marks and the window's settings and shows what comes back.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "measure/dotratio.h"
#include "measure/linewidth.h"
#include "measure/manualdotarea.h"
#include "measure/measuresettings.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int kNot24BitText = 91;

bool Is24Bit(const QImage& picture)
{
    return !picture.isNull() && picture.format() == QImage::Format_BGR888;
}

}  // namespace

void TfrmMain::ConnectManualHandlers()
{
    connect(SingleManBtn, &TkxButton::clicked, this, [this] { singlemanbtnClick(); });
}

void TfrmMain::ShowManualValues(double Period, double DotPixels)
{
    const ManualValueTexts texts = ManualValues(Period, DotPixels, IBild.width(), Ppi, gMetric);
    lODotA->setText(texts.dotArea);
    lODotSize->setText(texts.dotSize);
    lODotDiam->setText(texts.dotDiameter);
    if (!FixScreen->isChecked()) {
        lOlines->setText(texts.lines);
        gsLines = texts.lines;
    }
    // What the dots do not give stays empty: a stored row holds the values
    // of this one measurement.
    for (QLabel* notMeasured : {lOWidth, lOEdge, lOVoid, lOMottle})
        notMeasured->clear();
    shownMeasurement = ShownMeasurement::ManualDots;
    shownPeriod = Period;
    shownDotPixels = DotPixels;
}

bool TfrmMain::ShowsGrownDots(const ManualOutcome& outcome)
{
    if (outcome.dotsFound > 0)
        return true;
    // The marks grew no dot: the drawn cells show where, and no value of
    // this or an earlier measurement may be stored.
    ClearResults();
    ShowNotMeasurable();
    return false;
}

void TfrmMain::SemiAutoDotArea()
{
    if (FollowsCapture([this] { SemiAutoDotArea(); }))
        return;
    // The marks were used already; drawing new ones clears the flag.
    if (gSemiAutoDone)
        return;
    corvala::runGuarded([this] {
        AreaFraction = 0;
        CurrentGroup = nullptr;
        corvala::FreeDotGroups(Groups);
        Groups = nullptr;
        corvala::FreeDotGroups(LightGroups);
        LightGroups = nullptr;
        if (!FixScreen->isChecked())
            gsLines.clear();
        if (!Is24Bit(IBild)) {
            corvala::dialogs().warning(gsLangText[kNot24BitText]);
            return;
        }
        ManualSettings settings;
        settings.plateColor = gActPlateType.Color;
        settings.plateRow = corvala::gPlateTypeIdx;
        settings.fixScreen = FixScreen->isChecked();
        settings.lines = gsLines;
        settings.metric = gMetric;
        settings.ppi = Ppi;
        settings.factor = ReadManualRange(corvala::iniFile(INIFILE)) / 100.0;

        const ManualOutcome outcome = MeasureSemiAutoDotArea(IBild, Tools, ZoomLevel, settings, ScreenGauge());
        gActPlateType.Channel = outcome.channel;
        ShowAutoChannel(outcome.channel);
        if (!outcome.measured)
            return;
        ZoomLevel = 0;
        ShowAnalysedPicture(outcome.picture);
        if (outcome.multiDot)
            PressToolButton(PictureTool::DrawStd);
        gSemiAutoDone = true;
        if (!ShowsGrownDots(outcome))
            return;
        StampMeasurement();
        ShowManualValues(outcome.period, outcome.dotPixels);
    });
}

void TfrmMain::EstimateDotArea()
{
    if (FollowsCapture([this] { EstimateDotArea(); }))
        return;
    AreaFraction = 0;
    const std::optional<QString> estimate = EstimatedDotAreaText(Tools.DrawnDot, Tools.RulingPoly);
    if (!estimate)
        return;
    // The estimate is a dot area only; the values of an earlier measurement
    // must not be stored with it.
    ClearResults();
    lODotA->setText(*estimate);
    StampMeasurement();
}

void TfrmMain::singlemanbtnClick()
{
    if (FollowsCapture([this] { singlemanbtnClick(); }))
        return;
    if (MulDotBtn->Down())
        return;
    corvala::runGuarded([this] {
        if (!Is24Bit(IBild)) {
            corvala::dialogs().warning(gsLangText[kNot24BitText]);
            return;
        }
        ClearResults();
        InitMeas();
        ManualSettings settings;
        settings.plateColor = gActPlateType.Color;
        settings.plateRow = corvala::gPlateTypeIdx;
        settings.ppi = Ppi;
        settings.metric = gMetric;
        settings.factor = ReadManualRange(corvala::iniFile(INIFILE)) / 100.0;

        const ManualOutcome outcome = MeasureManualSingleDot(IBild, Tools, ZoomLevel, settings);
        if (!outcome.levelsFound)
            return;
        gActPlateType.Channel = outcome.channel;
        ShowAutoChannel(outcome.channel);
        ZoomLevel = 0;
        ShowAnalysedPicture(outcome.picture);
        gSemiAutoDone = true;
        if (!ShowsGrownDots(outcome))
            return;
        StampMeasurement();
        ShowManualValues(outcome.period, outcome.dotPixels);
    });
}

void TfrmMain::MeasureLineWidth(const std::array<QPoint, 4>& edges)
{
    LineEdges = edges;
    corvala::runGuarded([this, &edges] {
        if (!Is24Bit(IBild)) {
            corvala::dialogs().warning(gsLangText[kNot24BitText]);
            return;
        }
        LineWidthInput input;
        input.edges = edges;
        input.ppi = Ppi;
        input.lineLength = LineLength;
        input.plateColor = gActPlateType.Color;
        input.plateRow = corvala::gPlateTypeIdx;
        const LineWidthOutcome outcome = ::MeasureLineWidth(IBild, input);
        if (outcome.refusedText != 0) {
            corvala::dialogs().warning(gsLangText[outcome.refusedText]);
            return;
        }
        StampMeasurement();
        InitMeas();
        Tools.RulingPoly = outcome.band;
        gActPlateType.Channel = outcome.channel;
        ShowAutoChannel(outcome.channel);
        ShowAnalysedPicture(outcome.picture);
        lOWidth->setText(::LineWidthText(outcome.widthPixels, Ppi, gMetric));
        gLastLineWidth = LineWidthMicrometres(outcome.widthPixels, Ppi);
    });
}
