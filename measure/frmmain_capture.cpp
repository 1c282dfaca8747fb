// The measuring window's frame capture: one frame of the live picture is
// frozen into the working bitmap `IBild`, corrected for the camera and shown.
// Both waits are bounded, a capture command that comes while a capture waits
// is ignored, and a frame that arrives after its wait ended is dropped, so
// `IBild` only ever takes a frame once and it is corrected once.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "analysis/framecorrection.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "capture/videocapture.h"
#include "measure/pumpwait.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>

namespace {
// The preview's first frame after it was switched on; a camera needs a few
// frames at most.
constexpr int kFirstFrameWaitMs = 1000;
// A requested frame: several frame periods of the slowest camera.
constexpr int kRequestedFrameWaitMs = 3000;

// The QM150 camera's lens and illumination correction.
constexpr double kWarpShiftX = -40;
constexpr double kWarpShiftY = -40;
constexpr double kWarpLift = 10;
constexpr double kWarpContrast = 1.0;

// The capture's own waits dispatch events; a user's close request meanwhile
// minimises the window instead of tearing it down under the wait.
void MinimiseOnClose(QWidget* window)
{
    if (window)
        window->showMinimized();
}
}  // namespace

void TfrmMain::btnCaptureClick()
{
    if (gCameraReady)
        CaptureFrame();
    StopExposureTimer();
}

void TfrmMain::gCapMouseDown()
{
    if (!gCap->isHidden())
        btnCaptureClick();
}

void TfrmMain::bildScrollboxMouseDown()
{
    if (IsVfW) {
        if (Live)
            CaptureFrame();
    } else if (!gCap->isHidden()) {
        btnCaptureClick();
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (CapWnd && watched == CapWnd && CapWndProc(event))
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == gCap)
            gCapMouseDown();
        else if (watched == bildScrollbox->viewport() || watched == bildScrollbox->widget())
            bildScrollboxMouseDown();
    }
    return TForm::eventFilter(watched, event);
}

void TfrmMain::CaptureFrame()
{
    if (captureWaiting)
        return;
    ClearResults();
    ZoomLevel = 0;
    {
        captureWaiting = true;
        const auto waitEnded = qScopeGuard([this] { captureWaiting = false; });
        TakeFrame();
    }
    // The exposure control looks at the live picture, which is off now; left
    // running it would take its next frame into `IBild`.
    StopExposureTimer();
    InitMeas();
    // What came during the wait runs on the frame just taken, once the
    // command that captured has finished.
    if (!commandsAfterCapture.empty())
        QTimer::singleShot(0, this, [this] { RunCommandsAfterCapture(); });
}

bool TfrmMain::FollowsCapture(std::function<void()> command)
{
    if (!captureWaiting)
        return false;
    commandsAfterCapture.push_back(std::move(command));
    return true;
}

void TfrmMain::RunCommandsAfterCapture()
{
    // A command that captures again puts the ones after it off once more.
    while (!captureWaiting && !commandsAfterCapture.empty()) {
        const std::function<void()> command = std::move(commandsAfterCapture.front());
        commandsAfterCapture.pop_front();
        corvala::runGuarded(command);
    }
}

void TfrmMain::TakeFrame()
{
    if (IsVfW) {
        CaptureVfWFrame();
    } else {
        if (gCap->isHidden()) {
            PreviewOn();
            WaitForFirstRenderedFrame();
        }
        Image3->hide();
        bool captured = false;
        try {
            captured = GrabFrame();
            if (captured) {
                CorrectFrame();
                ShowFrame();
            }
        } catch (...) {
            frameRequested = false;
            captured = false;
        }
        if (!captured)
            corvala::dialogs().warning(gsLangText[99]);
        gCap->hide();
        FitPictureArea();
    }
}

void TfrmMain::WaitForFirstRenderedFrame()
{
    const int before = renderedFrames;
    ::PumpWaitFor(kFirstFrameWaitMs, [&] { return renderedFrames > before; },
                  [this] { MinimiseOnClose(ScreenWindow()); });
}

// Asks `gCap` for one frame and waits for it; false when none came.
bool TfrmMain::GrabFrame()
{
    gFrameGrabbed = false;
    frameRequested = true;
    const bool frameCanCome = gCap->RequestBitmap();
    const bool grabbed = frameCanCome && WaitForFrame();
    frameRequested = false;
    return grabbed;
}

bool TfrmMain::WaitForFrame()
{
    if (gFrameGrabbed)
        return true;
    return ::PumpWaitFor(kRequestedFrameWaitMs, [] { return gFrameGrabbed; },
                         [this] { MinimiseOnClose(ScreenWindow()); });
}

void TfrmMain::gCapBitmapGrabbed(TCapturedBitmap& bitmap)
{
    if (!frameRequested)
        return;
    frameRequested = false;
    // The control's frame shares the stream's buffer; IBild is changed in place.
    IBild = bitmap.convertToFormat(QImage::Format_BGR888).copy();
    gFrameGrabbed = true;
}

void TfrmMain::CorrectFrame()
{
    if (IsQm150()) {
        const QImage frame = IBild.copy();
        corvala::WarpFrame(frame, IBild, kWarpShiftX, kWarpShiftY, kWarpLift, kWarpContrast);
        Image3->setPixmap(QPixmap::fromImage(IBild));
        return;
    }
    corvala::BrightenFrame(corvala::viewOf(IBild), corvala::PlateTypeTable[size_t(CurrentPlateTypeRow())].BrightenLevel);
}

void TfrmMain::InitMeas()
{
    // The groups the shown screen came from are gone.
    if (shownMeasurement == ShownMeasurement::Screen)
        shownMeasurement = ShownMeasurement::None;
    AreaFraction = 0;
    gLastDistance = 0;
    gLastLineWidth = 0;
    Tools.MulDotCount = 0;
    corvala::FreeDotGroups(LightGroups);
    LightGroups = nullptr;
    corvala::FreeDotGroups(Groups);
    Groups = nullptr;
    CurrentGroup = nullptr;
}
