// The measuring window's analyses of the whole frame: the mottle of a printed
// area and the grayscale analysis of screens too fine to segment. The
// routines live in frameanalyses.h; here the window freezes the live picture,
// refuses a picture they cannot read and shows what they give.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "measure/frameanalyses.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"

#include <QLabel>

namespace {
constexpr int kNot24BitText = 91;

QString withDecimals(double value, int decimals)
{
    return DotToDecimalSep(QString::number(value, 'f', decimals));
}
}  // namespace

void TfrmMain::MeasureMottle()
{
    if (!FollowsCapture([this] { MeasureMottle(); }))
        MeasureMottleShown();
}

bool TfrmMain::MeasureMottleShown()
{
    if (LivePictureShown())
        CaptureFrame();
    StampMeasurement();
    const std::optional<double> mottle = FrameMottle(IBild, corvala::gPlateTypeIdx, ScreenGauge());
    if (!mottle) {
        corvala::dialogs().warning(gsLangText[kNot24BitText]);
        return false;
    }
    lOMottle->setText(withDecimals(*mottle, 2));
    return true;
}

void TfrmMain::GrayscaleAnalysis()
{
    if (FollowsCapture([this] { GrayscaleAnalysis(); }))
        return;
    ClearResults();
    if (LivePictureShown())
        CaptureFrame();
    if (!IsAnalysablePicture(IBild)) {
        corvala::dialogs().warning(gsLangText[kNot24BitText]);
        return;
    }
    InitMeas();
    ZoomLevel = 0;
    GrayscaleRequest request;
    request.color = gActPlateType.Color;
    request.plateRow = corvala::gPlateTypeIdx;
    request.positive = corvala::PlateTypeTable.at(size_t(request.plateRow)).Positive == 1;
    QImage painted = IBild.copy();
    const GrayscaleOutcome outcome = RunGrayscaleAnalysis(IBild, painted, request, ScreenGauge());
    gActPlateType.Channel = outcome.channel;
    ShowAutoChannel(outcome.channel);
    if (!outcome.measured) {
        ShowNotMeasurable();
        return;
    }
    ShowAnalysedPicture(painted);
    lODotA->setText(withDecimals(outcome.dotArea, 1));
    StampMeasurement();
}
