// The measuring window's automatic analysis and result display: the command,
// the hand-over of the frozen frame and the window's settings to the plain
// analysis, and the result labels and picture filled from what it found.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "measure/automaticanalysis.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "measure/resultdisplay.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kNot24BitText = 91;
constexpr int kNotMeasuredText = 272;
constexpr int kStatusPanel = 2;

// The target check as the analysis reads it: off while its window does not
// provide the patch grid.
const TargetPatchGrid* targetPatches()
{
    return dynamic_cast<const TargetPatchGrid*>(Windows().FrmTarget);
}

bool targetModeOn()
{
    const TargetPatchGrid* target = targetPatches();
    return target && target->TargetMode();
}

int selectedTargetRow()
{
    const TargetPatchGrid* target = targetPatches();
    return target && target->TargetMode() ? target->SelectedPatchRow() : 0;
}
}  // namespace

void TfrmMain::btnAnalyseClick()
{
    if (FollowsCapture([this] { btnAnalyseClick(); }))
        return;
    corvala::runGuarded([this] {
        // The live picture is frozen first, as F5 would; a picture loaded
        // from a file is analysed as it is.
        if (IsVfW ? !ImageLoaded : LivePictureShown())
            CaptureFrame();
        ClearResults();
        StopExposureTimer();
        RunAnalysis();
    });
}

// The one place the analysis puts a picture into `Bild`.
void TfrmMain::ShowAnalysedPicture(const QImage& picture)
{
    Bild->Picture() = picture;
    Bild->Changed();
    FitPictureArea();
}

void TfrmMain::RunAnalysis()
{
    ZoomLevel = 0;
    if (IBild.isNull() || IBild.format() != QImage::Format_BGR888) {
        corvala::dialogs().warning(gsLangText[kNot24BitText]);
        return;
    }
    if (IBild.width() < kNarrowestAnalysedWidth) {
        IBild = WithAnalysedSize(IBild);
        ShowAnalysedPicture(IBild);
    }
    InitMeas();

    AnalysisRequest request;
    request.plateRow = corvala::gPlateTypeIdx;
    request.plate = gActPlateType;
    request.targetMode = targetModeOn();
    request.targetRow = selectedTargetRow();
    request.targetAreaCell = [] { return targetPatches()->PatchCell(1, kTargetAreaPatchRow); };
    request.qm150Camera = IsQm150();
    request.fixScreen = FixScreen->isChecked();
    request.lines = gsLines;
    request.metric = gMetric;
    request.ppi = Ppi;

    // The segmentation is given no canvas: the outlines it could draw are
    // painted over by the result display straight after.
    const AnalysisOutcome outcome = RunAutomaticAnalysis(IBild, nullptr, request, ScreenGauge());
    gActPlateType.Channel = outcome.channel;
    ShowAutoChannel(outcome.channel);
    AreaFraction = outcome.areaFraction;
    Groups = outcome.groups;
    CurrentGroup = Groups;
    Label[1]->setText(outcome.label1);
    if (request.targetMode && request.targetRow != kTargetAreaPatchRow && CurrentGroup) {
        Label[2]->setText(outcome.label2);
        Label[3]->setText(outcome.label3);
    }
    ShowResults();
    if (btnMottle->Down())
        MeasureMottle();
}

void TfrmMain::ShowResults()
{
    StampMeasurement();
    DisplayResults();
}

void TfrmMain::ShowNotMeasurable()
{
    if (FrmContainer)
        FrmContainer->SetStatusText(kStatusPanel, gsLangText[kNotMeasuredText]);
}

void TfrmMain::DisplayResults()
{
    shownMeasurement = ShownMeasurement::Screen;

    ResultDisplayInput input;
    if (CurrentGroup)
        input.group = ShownGroupOf(*CurrentGroup);
    input.areaFraction = AreaFraction;
    input.ppi = Ppi;
    input.metric = gMetric;
    input.plateRow = corvala::gPlateTypeIdx;
    input.targetMode = targetModeOn();
    input.targetRow = selectedTargetRow();
    const ResultTexts texts = FormatResults(input);

    if (!IBild.isNull()) {
        QImage picture = IBild.copy();
        if (CurrentGroup)
            PaintResultOverlay(picture, *CurrentGroup);
        ShowAnalysedPicture(picture);
    }

    lODotA->setText(texts.dotArea);
    lOlines->setText(texts.lines);
    lODotSize->setText(texts.dotSize);
    lODotDiam->setText(texts.dotDiameter);
    if (!texts.measured) {
        // Nothing that could be stored or handed on: the values stay empty
        // and the status says why.
        lOVoid->clear();
        lOEdge->clear();
        gsLines = lOlines->text();
        ShowNotMeasurable();
    } else if (CurrentGroup) {
        lOVoid->setText(texts.voidFactor);
        lOEdge->setText(texts.edge);
        gsLines = lOlines->text();
        for (int i = 0; i < int(texts.diagnostics.size()); ++i)
            Label[6 + i]->setText(texts.diagnostics[size_t(i)]);
    } else if (!FixScreen->isChecked()) {
        gsLines = QStringLiteral("-");
    }
    lOMottle->clear();
    lOWidth->clear();
    // The results must not stay under another child: the window's MDI frame
    // comes to the front, as every child brought forward does.
    if (MdiFrame())
        TFrmContainer::ShowForm(this);
    else
        raise();
}
