#pragma once
// The capture control: shows the live picture of a V4L2 capture device and
// hands single frames to the program on request. The graph is the bound
// device with its streaming thread (CaptureGraph); the frame callback object
// is the only thing that thread touches, and it posts the three events
// (graph event, frame grabbed, frame rendered) to the control.

#include "capture/capturedevices.h"
#include "capture/capturegraph.h"
#include "capture/capturetypes.h"

#include <QColor>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TVideoCapture;

// The device's configuration dialogs by kind. Only the capture filter's
// property pages (kind 3) have a V4L2 counterpart: the controls dialog.
enum TVideoCaptureDialog {
    vdVideoFormat, vdVideoSource, vdVideoDisplay, vdVideoCapFilter, vdVideoCrossbar, vdTVTuner,
    vdAudioCapFilter, vdAudioCrossbar, vdTVAudio, vdVideoCapturePin, vdVideoPreviewPin, vdAudioCapturePin,
    vdVideoCompressor, vdAudioCompressor
};
constexpr int VideoCaptureDialogKinds = 14;
extern const char* const VideoCaptureDialogNames[VideoCaptureDialogKinds];

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TBitmapCapturedEvent = std::function<void(QObject* Sender, TCapturedBitmap& CapturedImage)>;

// Events posted to the control, numbered as the window messages they stand for.
constexpr QEvent::Type WM_GRAPHEVENT = QEvent::Type(QEvent::User + 1);
constexpr QEvent::Type WM_FRAMEGRABBED = QEvent::Type(QEvent::User + 2);
constexpr QEvent::Type WM_FRAMERENDERED = QEvent::Type(QEvent::User + 3);
constexpr QEvent::Type WM_PREVIEWFRAME = QEvent::Type(QEvent::User + 4);

class TCaptureEvent : public QEvent {
public:
    TCaptureEvent(QEvent::Type type, const void* wParam) : QEvent(type), wParam(wParam) {}
    const void* wParam;
};

// The frame callback. Runs on the streaming thread; posts, never sends.
class TSampleGrabberCB : public CaptureGraph::Listener {
public:
    ~TSampleGrabberCB() override;

    bool TakeFrameRequest() override;
    void FrameConverted(const QImage& display, const QImage& requested) override;
    void GraphEventQueued() override;

    void Lock() { CriticalSection.lock(); }
    void Unlock() { CriticalSection.unlock(); }
    void FreeBuffer();

    // The last requested frame; it carries its own size and format, so the
    // control never reads it with the dimensions of a later format.
    QImage Buffer;
    std::int64_t BufferSize = 0;
    std::atomic<QObject*> TargetWindow{nullptr};
    std::atomic<bool> Requested{false};
    // Set while a grabber is connected in the graph.
    std::atomic<bool> Installed{false};
    std::mutex CriticalSection;

private:
    std::atomic<bool> previewFramePending{false};
    friend class TVideoCapture;
};

class TVideoCapture : public QWidget {
    Q_OBJECT
public:
    explicit TVideoCapture(QWidget* AOwner = nullptr);
    ~TVideoCapture() override;

    // Published properties.
    TDVResolution DVResolution() const { return FDVResolution; }
    void SetDVResolution(TDVResolution value);
    bool WantBitmaps = true;
    TPixelFormat BitmapPixelFormat = pf24bit;
    bool WantAudio = true;
    bool WantDVAudio = true;
    bool WantAudioPreview = true;
    bool WantPreview = true;
    bool WantCapture = true;
    bool UseFrameRate = false;
    double FrameRate() const { return FFrameRate; }
    void SetFrameRate(double value);
    QString CaptureFileName() const { return FCaptureFileName; }
    void SetCaptureFileName(const QString& value) { FCaptureFileName = value; }
    bool UseTempFile = false;
    QString TempCaptureFileName() const { return FTempCaptureFileName; }
    void SetTempCaptureFileName(const QString& value) { FTempCaptureFileName = value; }
    bool UseTimeLimit = false;
    int TimeLimit = 0;
    bool DoPreallocFile = false;
    std::uint32_t PreallocFileSize = 1;
    QColor Color() const;
    void SetColor(const QColor& colour);

    TNotifyEvent OnAborted;
    TNotifyEvent OnDeviceLost;
    TNotifyEvent OnChangeDevice;
    TNotifyEvent OnChangeCompressor;
    TNotifyEvent OnChangeVCapMode;
    TNotifyEvent OnChangeACapMode;
    TNotifyEvent OnCaptureProgress;
    TNotifyEvent OnStopCapture;
    TNotifyEvent OnStopPreview;
    TNotifyEvent OnStartCapture;
    TNotifyEvent OnStartPreview;
    TBitmapCapturedEvent OnBitmapGrabbed;
    TNotifyEvent OnFrameRendered;

    // Operations used by the program.
    bool InitDevices();
    void GetConfig(TGraphConfig* Config);
    void ApplyConfig(TGraphConfig* Config);
    bool SetVideoMode(int Index);
    void GetVideoMode(TVideoMode& Mode);
    void GetVideoModeByIndex(int Index, TVideoMode& Mode);
    int VideoModeCount();
    bool SelectVideoMode(const TVideoMode& Mode);
    bool StartPreview();
    bool StopPreview();
    bool RequestBitmap();
    bool Previewing() const { return FPreviewing; }

    // Capture dialogs (capturedialogs.cpp).
    void UpdateDialogs();
    bool ShowDialog(int Kind);
    // The available kinds as a set of bits (bit n: kind n).
    std::uint16_t AvailableDialogs() const { return FDialogs; }

    // Audio formats: no audio device exists here, so these answer as a
    // control without an audio stream configuration does.
    int AudioModeCount() { return 0; }
    void GetAudioMode(TAudioMode& Mode) { Mode = {}; }
    void GetAudioModeByIndex(int, TAudioMode& Mode) { Mode = {}; }
    bool SetAudioMode(int) { return false; }
    bool SelectAudioMode(const TAudioMode& Mode);

    bool IsDVSource();
    QString VideoDeviceName();
    QString AudioDeviceName();
    QString VideoCompressorName();
    QString AudioCompressorName();

    // Graph building.
    bool InitCaptureFilters();
    bool BuildGraph();
    void TearDownGraph();
    bool CreateFilterGraph();
    bool CreateCaptureBuilder();
    void ShowCaptureError(const QString& Text, std::uint32_t Code);
    void CaptureWarning(const QString& Text, std::uint32_t Code = 0);
    [[noreturn]] void CaptureFatal(const QString& Text, std::uint32_t Code = 0);

    // The bound device's graph (tests and the capture dialogs).
    CaptureGraph* Graph() const { return FGraph.get(); }
    TSampleGrabberCB& Callback() { return FCallback; }
    bool GraphBuilt() const { return FGraphBuilt; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ReleaseGraphObjects();
    void FireNotify(const TNotifyEvent& handler);
    QString NameOfBoundMoniker(TDeviceCategory category, const TMoniker& moniker);
    void InstallGrabber();
    void ConnectEvents();
    void ApplyFrameRate();
    void HandleFrameGrabbed(const TCaptureEvent& e);
    void HandleFrameRendered(const TCaptureEvent& e);
    void HandleGraphEvent();
    void StopCaptureRun() {}
    void ShowPropertyFrame();

    TDVResolution FDVResolution = dvrDontWorry;
    double FFrameRate = 0;
    QString FCaptureFileName;
    QString FTempCaptureFileName;

    bool FFilterGraph = false;    // DirectShow's filter graph: the control is ready to bind
    bool FCaptureBuilder = false;
    std::unique_ptr<CaptureGraph> FGraph;  // the bound capture device
    bool FGraphBuilt = false;
    bool FPreviewing = false;
    bool FCapturing = false;
    bool FEventsConnected = false;
    TMoniker FVideoMoniker;
    TMoniker FAudioMoniker;
    TMoniker FVideoCompressorMoniker;
    TMoniker FAudioCompressorMoniker;
    int FMasterStream = -1;
    std::uint16_t FDialogs = 0;
    TSampleGrabberCB FCallback;
};
