// The live picture's exposure control: while the QM150 camera shows the live
// picture, `Brightnesstimer` looks at the newest frame every 50 ms and moves
// the camera's exposure towards the target brightness. The rules are in
// exposurecontrol.h; here the window fetches frames, writes the exposure and
// keeps the analysis button disabled while the corrections are large. The
// three hidden calibration buttons set fixed exposures.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "capture/qm150registers.h"
#include "capture/videocapture.h"
#include "measure/exposurecontrol.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

namespace {
constexpr int kNoPictureText = 99;

// The fixed exposures of the calibration buttons and the plate-type rows
// whose gains they take.
constexpr int kFilmExposure = 18;
constexpr int kPlateExposure = 3;
constexpr int kPaperExposure = 25;
constexpr int kPlateGainRow = 1;
constexpr int kPaperGainRow = 4;
}  // namespace

void TfrmMain::ConnectExposureHandlers()
{
    connect(Brightnesstimer, &QTimer::timeout, this, [this] { BrightnesstimerTimer(); });
    connect(CalibFilm, &TkxButton::clicked, this, [this] { CalibFilmClick(); });
    connect(CalibPlate, &TkxButton::clicked, this, [this] { CalibPlateClick(); });
    connect(CalibPaper, &TkxButton::clicked, this, [this] { CalibPaperClick(); });
}

void TfrmMain::BrightnesstimerTimer()
{
    // A capture waiting for its frame owns the frame hand-over meanwhile.
    if (!ExposureReady || captureWaiting)
        return;
    ExposureReady = false;
    const auto ready = qScopeGuard([this] { ExposureReady = true; });
    if (!TakeExposureFrame())
        return;

    const CentreBrightness brightness = MeasureCentreBrightness(IBild);
    const ExposureStep step = ExposureStepFor(brightness, BrightBase);
    ExposureDiagnostics diagnostics;
    const ExposureState next =
        ApplyExposureStep({Exposure, PrevExposure, PrevBrightRatio}, brightness, step, BrightBase, &diagnostics);
    Label[4]->setText(diagnostics.label4);
    Label[11]->setText(diagnostics.label11);
    Label[12]->setText(diagnostics.label12);
    PrevExposure = next.prevExposure;
    PrevBrightRatio = next.prevBrightRatio;
    Exposure = next.exposure;
    CamSetExposure(DeviceIndex, Exposure);
    if (!IsLargeExposureStep(step.step))
        btnAnalyse->setEnabled(true);
    else if (!AutoBrightness)
        btnAnalyse->setEnabled(false);
    Image3->setPixmap(QPixmap::fromImage(IBild));
    ExposureIdleTicks = 0;
}

// True when a frame of the live picture is in `IBild`; otherwise one is
// asked for from the third tick without a frame on.
bool TfrmMain::TakeExposureFrame()
{
    if (IsVfW)
        return GrabVfWExposureFrame();
    try {
        switch (NextExposureFrame(gFrameGrabbed, ExposureIdleTicks)) {
        case ExposureFrame::Use:
            gFrameGrabbed = false;
            return true;
        case ExposureFrame::Request:
            frameRequested = gCap->RequestBitmap();
            return false;
        case ExposureFrame::Wait:
            return false;
        }
    } catch (...) {
        frameRequested = false;
        corvala::dialogs().warning(gsLangText[kNoPictureText]);
    }
    return false;
}

void TfrmMain::CalibFilmClick()
{
    Calibrate(kFilmExposure, kPlateGainRow);
}

void TfrmMain::CalibPlateClick()
{
    Calibrate(kPlateExposure, kPlateGainRow);
}

void TfrmMain::CalibPaperClick()
{
    Calibrate(kPaperExposure, kPaperGainRow);
}

// `Exposure` stays: the control goes on from where it was.
void TfrmMain::Calibrate(int exposure, int gainRow)
{
    Brightnesstimer->stop();
    Label[4]->show();
    if (!gCap->Previewing())
        gCap->StartPreview();
    gCap->show();
    Image3->show();
    if (IsQm150()) {
        const corvala::TPlatetype& gains = corvala::PlateTypeTable.at(size_t(gainRow));
        CamSetManual(DeviceIndex, exposure, gains.Register0, gains.Register1, gains.Register2);
    }
    Brightnesstimer->start();
}
