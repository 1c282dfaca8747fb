// The measuring window's camera start and live picture: the capture device
// is chosen by Flex.ini or by the device serial number, started through the
// capture control `gCap` in the stored video format, and restarted when it
// is lost. The choosing rules live in camerastart.h.

#include "measure/frmmain.h"

#include "analysis/analysisrecords.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/writefailure.h"
#include "capture/capturedevices.h"
#include "capture/directxgate.h"
#include "capture/frmdriver.h"
#include "capture/frmformat.h"
#include "capture/qm150registers.h"
#include "capture/videocapture.h"
#include "measure/camerastart.h"
#include "measure/measuresettings.h"
#include "measure/platetypeswitch.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {
const QString kFlex = QStringLiteral("Flex");

QStringList ItemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

QString DeviceSerialNumber()
{
    if (SettingsDialog* options = Windows().FrmOptions)
        return options->DeviceSerial();
    return gsDeviceSerial;
}
}  // namespace

// ---- The two choosers ----------------------------------------------------------------

// The start-up creates both choosers after this window; a window that runs
// without them (tests) uses its own.
TfrmDriver& TfrmMain::VideoDriverChooser()
{
    if (frmDriver)
        return *frmDriver;
    if (!ownDriverChooser)
        ownDriverChooser = std::make_unique<TfrmDriver>();
    return *ownDriverChooser;
}

TFrmFormat& TfrmMain::VideoFormatChooser()
{
    if (FrmFormat)
        return *FrmFormat;
    if (!ownFormatChooser)
        ownFormatChooser = std::make_unique<TFrmFormat>();
    return *ownFormatChooser;
}

bool TfrmMain::IsQm150() const
{
    return IsQm150Camera(gsCamera);
}

int TfrmMain::CurrentPlateTypeRow() const
{
    const int row = corvala::gPlateTypeIdx;
    return row >= 0 && row < corvala::kPlateTypeCount ? row : 0;
}

bool TfrmMain::LivePictureShown() const
{
    if (IsVfW)
        return Live;
    return gCap && !gCap->isHidden();
}

void TfrmMain::ConnectCaptureEvents()
{
    gCap->OnDeviceLost = [this](QObject*) { gCapDeviceLost(); };
    gCap->OnBitmapGrabbed = [this](QObject*, TCapturedBitmap& bitmap) { gCapBitmapGrabbed(bitmap); };
    gCap->OnFrameRendered = [this](QObject*) { ++renderedFrames; };
    gCap->installEventFilter(this);
    bildScrollbox->viewport()->installEventFilter(this);
    bildScrollbox->widget()->installEventFilter(this);
}

// ---- Camera start ------------------------------------------------------------------

void TfrmMain::InitCam()
{
    // A program that is ending starts no camera (a box would only flash).
    if (corvala::programEndRequested())
        return;
    gCap->hide();
    FitPictureArea();
    gCameraReady = false;
    if (IsVfW) {
        InitVfWCam();
        return;
    }
    if (!DirectX81Installed()) {
        corvala::dialogs().warning(gsLangText[320]);
        return;
    }
    if (!FillDeviceList())
        return;
    try {
        StartCamera();
    } catch (...) {
        gCameraReady = false;
        gCap->hide();
        FitPictureArea();
    }
}

void TfrmMain::StartCamera()
{
    if (!gCap->InitDevices())
        return;
    corvala::IniFile& flex = corvala::iniFile(INIFILE);
    QComboBox& devices = *VideoDriverChooser().cbDriver;
    if (devices.count() > 0) {
        if (gsCamera.isEmpty())
            gsCamera = CameraNameForSerial(DeviceSerialNumber());
        const CaptureDeviceChoice choice = ChooseCaptureDevice(ItemsOf(devices), DeviceIndex, gsCamera);
        if (choice.searched) {
            gsCamera = choice.camera;
            StoreIniSetting(flex, kFlex, QStringLiteral("Camera"), gsCamera);
            DeviceIndex = choice.index;
        }
        plateTypes.SetCameraName(gsCamera);
        devices.setCurrentIndex(DeviceIndex);
        if (IsQm150()) {
            const corvala::TPlatetype& row = corvala::PlateTypeTable[size_t(CurrentPlateTypeRow())];
            CamInit(DeviceIndex, row.Exposure, row.Register0, row.Register1, row.Register2);
        }
    }
    StoreIniSetting(flex, kFlex, QStringLiteral("Drvindex"), QString::number(DeviceIndex));

    gCap->GetConfig(gGraphConfig);
    gGraphConfig->VideoDevice = devices.currentText();
    gGraphConfig->AudioDevice = devices.currentText();
    gGraphConfig->WantPreview = true;
    gGraphConfig->WantBitmaps = true;
    gGraphConfig->WantCapture = false;
    gGraphConfig->WantAudio = false;
    gGraphConfig->WantDVAudio = false;
    gGraphConfig->WantAudioPreview = false;
    gCap->ApplyConfig(gGraphConfig);

    LoadImgFormat();
    if (gImgFormat != -1)
        gCap->SetVideoMode(gImgFormat);
    TVideoMode mode;
    gCap->GetVideoMode(mode);
    gCap->resize(mode.Width, mode.Height);
    QCoreApplication::processEvents();
    // A device that cannot be started leaves the camera not ready, so F2
    // says so instead of showing an empty picture.
    if (!gCap->StartPreview())
        return;

    ClearPicture();
    ClearResults();
    gCap->show();
    FitPictureArea();
    gCameraReady = true;
}

bool TfrmMain::FillDeviceList()
{
    QComboBox& devices = *VideoDriverChooser().cbDriver;
    const QStringList names = GetVideoDevices(true);
    if (!names.isEmpty()) {
        devices.clear();
        devices.addItems(names);
    }
    return devices.count() > 0;
}

int TfrmMain::FindCaptureDevice()
{
    return ::FindCaptureDevice(ItemsOf(*VideoDriverChooser().cbDriver), gsCamera);
}

// ---- Live picture ---------------------------------------------------------------------

void TfrmMain::btnPreviewClick()
{
    if (corvala::programEndRequested())
        return;
    if (!gCameraReady) {
        InitCam();
        QCoreApplication::processEvents();
    }
    if (!gCameraReady && DirectX81Installed())
        corvala::dialogs().information(gsLangText[73]);
    if (gCameraReady)
        PreviewOn();
}

void TfrmMain::PreviewOn()
{
    ClearPicture();
    if (IsVfW) {
        PreviewOnVfW();
    } else {
        if (!gCap->Previewing())
            gCap->StartPreview();
        gCap->show();
    }
    if (IsQm150()) {
        // The exposure is written while no frame streams, then the control
        // starts anew from it.
        // The capture window of the Video for Windows path keeps streaming:
        // the control has no device there.
        Brightnesstimer->stop();
        if (!IsVfW && gCap->Previewing())
            gCap->StopPreview();
        if (!IsVfW)
            gCap->show();
        CamSetExposure(DeviceIndex, Exposure);
        PrevBrightRatio = 0;
        PrevExposure = 0;
        if (!IsVfW)
            gCap->StartPreview();
        ExposureIdleTicks = 0;
        Image3->show();
        Brightnesstimer->start();
        ExposureReady = true;
    }
    FitPictureArea();
    InitMeas();
    raise();
    if (QWidget* window = ScreenWindow())
        window->raise();
}

// ---- Device and format choice ---------------------------------------------------------------

void TfrmMain::SelectVideoDevice()
{
    if (IsVfW) {
        SelectVfWDevice();
        return;
    }
    TfrmDriver& chooser = VideoDriverChooser();
    QComboBox& devices = *chooser.cbDriver;
    devices.clear();
    devices.addItems(GetVideoDevices(false));
    if (devices.count() > DeviceIndex)
        devices.setCurrentIndex(DeviceIndex);
    if (chooser.exec() != QDialog::Accepted || devices.currentIndex() < 0)
        return;
    const int chosen = devices.currentIndex();
    corvala::IniFile& flex = corvala::iniFile(INIFILE);
    StoreIniSetting(flex, kFlex, QStringLiteral("Drvindex"), QString::number(chosen));
    gsCamera = devices.itemText(chosen);
    StoreIniSetting(flex, kFlex, QStringLiteral("Camera"), gsCamera);
    plateTypes.SetCameraName(gsCamera);
    DeviceIndex = chosen;
    InitCam();
}

void TfrmMain::LoadImgFormat()
{
    const int chooserDefault = VideoFormatChooser().FillVideoFormats(*gCap);
    const int stored = ReadImgFormat(corvala::iniFile(INIFILE));
    const bool usable = stored != kImgFormatUnset && IsUsableImgFormat(stored);
    const ImgFormatChoice choice = ChooseImgFormat(stored, usable, chooserDefault);
    gImgFormat = choice.format;
    if (choice.store)
        SaveImgFormat();
}

bool TfrmMain::IsUsableImgFormat(int index)
{
    const QStringList texts = ItemsOf(*VideoFormatChooser().cbFormat);
    std::vector<TVideoMode> modes(std::size_t(std::max(0, gCap->VideoModeCount())));
    for (std::size_t i = 0; i < modes.size(); ++i)
        gCap->GetVideoModeByIndex(int(i), modes[i]);
    TVideoMode current;
    gCap->GetVideoMode(current);
    return ::IsUsableImgFormat(index, texts, modes, current);
}

void TfrmMain::SaveImgFormat()
{
    StoreIniSetting(corvala::iniFile(INIFILE), kFlex, QStringLiteral("ImgFormat"), QString::number(gImgFormat));
}

void TfrmMain::SetImageFormat(int index)
{
    gImgFormat = index;
    SaveImgFormat();
    // The camera restart that follows takes the format the control runs in
    // as the one to keep; so the chosen format must be in force by then, or
    // the restart would put the previous one back.
    if (!IsVfW)
        gCap->SetVideoMode(index);
}

void TfrmMain::ShowCaptureSourceDialog()
{
    gCap->ShowDialog(vdVideoCapFilter);
}

// ---- Device lost ---------------------------------------------------------------------------

void TfrmMain::gCapDeviceLost()
{
    gCameraReady = false;
    VideoDriverChooser().cbDriver->clear();
    if (gCap->Previewing()) {
        gCap->StopPreview();
        gCap->WantPreview = false;
    } else {
        gCap->WantPreview = true;
    }
    delete gGraphConfig;
    gGraphConfig = new TGraphConfig;
    InitCam();
}
