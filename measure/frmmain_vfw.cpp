// The measuring window's second capture path ([Flex] `Is_VfW`): a capture
// window of its own in the picture area, connected to a capture driver by
// number, whose frames are taken through the clipboard. The capture window
// passes its mouse clicks on to the picture area, whose click captures.

#include "measure/frmmain.h"

#include "app/containerform.h"
#include "capture/capturewindow.h"
#include "capture/videocapture.h"
#include "measure/pumpwait.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollArea>

namespace {
const QString kFlex = QStringLiteral("Flex");
// A stored driver number above this one means: none chosen yet.
constexpr int kHighestDriverNumber = 10;
constexpr int kDriverAttempts = 10;
constexpr int kPreviewRateMs = 66;
// The driver needs a moment after the live picture starts to deliver a frame.
constexpr int kFirstVfWFrameWaitMs = 500;
constexpr int kUnsetDriver = 10000;

// The mouse messages the capture window hands to its parent: moves, the
// presses and releases of the left, right and middle buttons, and the left
// button's double click.
bool IsForwardedMouseEvent(const QEvent& event)
{
    const auto button = [&event] { return static_cast<const QMouseEvent&>(event).button(); };
    switch (event.type()) {
    case QEvent::MouseMove:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return button() == Qt::LeftButton || button() == Qt::RightButton || button() == Qt::MiddleButton;
    case QEvent::MouseButtonDblClick:
        return button() == Qt::LeftButton;
    default:
        return false;
    }
}
}  // namespace

void TfrmMain::InitVfWCam()
{
    // A second start replaces the window of the first.
    DestroyCapWnd();
    QWidget* area = bildScrollbox->widget();
    CapWnd = new TCapWindow(QStringLiteral("Scopavia"), area, 0, 0, bildScrollbox->width(), bildScrollbox->height());
    CapWnd->UserData = this;
    CapWnd->installEventFilter(this);

    DeviceIndex = corvala::iniFile(INIFILE).readInteger(kFlex, QStringLiteral("Drvindex"), kUnsetDriver);
    if (DeviceIndex > kHighestDriverNumber) {
        int connected = -1;
        for (int driver = 0; driver < kDriverAttempts && connected < 0; ++driver)
            if (CapWnd->DriverConnect(driver))
                connected = driver;
        CapWnd->hide();
        FitCapWndToImage();
        CapWnd->SetPreviewRate(kPreviewRateMs);
        CapWnd->SetPreview(true);
        if (connected >= 0)
            DeviceIndex = connected;
    }
    corvala::iniFile(INIFILE).writeInteger(kFlex, QStringLiteral("Drvindex"), DeviceIndex);
    Live = false;
    ImageLoaded = false;
    gCameraReady = true;
    if (FrmContainer)
        if (auto* videoFormat = FrmContainer->findChild<QAction*>(QStringLiteral("VideoFormat1")))
            videoFormat->setVisible(true);
    PreviewOn();
}

void TfrmMain::FitCapWndToImage()
{
    CapWnd->GetDriverCaps(CapDriverCaps);
    CapWnd->GetStatus(CapStatus);
    if (CapStatus.ImageWidth > 0 && CapStatus.ImageHeight > 0)
        CapWnd->resize(CapStatus.ImageWidth, CapStatus.ImageHeight);
}

void TfrmMain::PreviewOnVfW()
{
    ImageLoaded = false;
    if (Live || !CapWnd)
        return;
    Live = true;
    CapWnd->DriverConnect(DeviceIndex);
    FitCapWndToImage();
    CapWnd->SetPreviewRate(kPreviewRateMs);
    CapWnd->SetPreview(true);
    CapWnd->show();
    CapWnd->raise();
}

void TfrmMain::CaptureVfWFrame()
{
    ImageLoaded = false;
    if (!Live) {
        PreviewOn();
        PumpWait(kFirstVfWFrameWaitMs);
    }
    if (CapWnd) {
        if (TakeVfWFrame()) {
            CapWnd->hide();
            CorrectFrame();
            ShowFrame();
        } else {
            CapWnd->hide();
        }
    }
    Live = false;
}

bool TfrmMain::TakeVfWFrame()
{
    if (!CapWnd || !CapWnd->EditCopy())
        return false;
    const QClipboard* clipboard = QApplication::clipboard();
    const QImage copied = clipboard ? clipboard->image() : QImage();
    if (copied.isNull())
        return false;
    IBild = copied.convertToFormat(QImage::Format_BGR888);
    return true;
}

bool TfrmMain::GrabVfWExposureFrame()
{
    ImageLoaded = false;
    return CapWnd && TakeVfWFrame();
}

void TfrmMain::SelectVfWDevice()
{
    if (CapWnd && CapWnd->GetDriverCaps(CapDriverCaps) && CapDriverCaps.HasDlgVideoDisplay)
        CapWnd->DlgVideoDisplay();
}

void TfrmMain::ShowVideoSourceDlg()
{
    if (CapWnd && CapWnd->GetDriverCaps(CapDriverCaps) && CapDriverCaps.HasDlgVideoSource)
        CapWnd->DlgVideoSource();
}

void TfrmMain::ShowVideoFormatDlg()
{
    if (!CapWnd || !CapWnd->GetDriverCaps(CapDriverCaps) || !CapDriverCaps.HasDlgVideoFormat)
        return;
    CapWnd->DlgVideoFormat();
    CapWnd->GetStatus(CapStatus);
    if (CapStatus.ImageWidth > 0 && CapStatus.ImageHeight > 0)
        CapWnd->resize(CapStatus.ImageWidth, CapStatus.ImageHeight);
}

// `CapWndProc`: the capture window's mouse messages go to its parent unchanged.
bool TfrmMain::CapWndProc(QEvent* event)
{
    if (!IsForwardedMouseEvent(*event) || !CapWnd || !CapWnd->parentWidget())
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    QWidget* parent = CapWnd->parentWidget();
    const QPointF position = CapWnd->mapTo(parent, mouse.position());
    QMouseEvent copy(mouse.type(), position, mouse.globalPosition(), mouse.button(), mouse.buttons(),
                     mouse.modifiers());
    QCoreApplication::sendEvent(parent, &copy);
    return true;
}
