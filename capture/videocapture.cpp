/*
 * Ties a capture graph to a widget: settings go in, a graph is built and run, and its newest frame
 * is painted. ApplyConfig drops the old graph, takes over the settings, finds the devices again by
 * name, then builds and starts the preview; GetConfig gathers the same settings. The streaming
 * thread reaches the widget through events posted by FCallback, which event() hands to their
 * handlers. StartPreview, StopPreview and paintEvent share FPreviewing: while it is false the
 * widget shows its plain colour.
 */
#include "capture/videocapture.h"

#include "platform/eventguard.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>

TSampleGrabberCB::~TSampleGrabberCB() { FreeBuffer(); }

void TSampleGrabberCB::FreeBuffer()
{
    // FrameConverted replaces Buffer under this same mutex on the streaming thread. A size of 0
    // makes HandleFrameGrabbed ignore a grab event still in the queue.
    std::lock_guard lock(CriticalSection);
    BufferSize = 0;
    Buffer = QImage();
}

TVideoCapture::TVideoCapture(QWidget* AOwner) : QWidget(AOwner)
{
    SetColor(QColor(0, 0, 255));
    resize(100, 100);
    // paintEvent covers every pixel itself: no background fill under the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Until this is set the callback posts nothing and takes no frame request.
    FCallback.TargetWindow = this;
}

TVideoCapture::~TVideoCapture()
{
    // The preview stops while the graph still exists; the callback loses its target only after the
    // graph is torn down.
    StopPreview();
    StopCaptureRun();
    TearDownGraph();
    ReleaseGraphObjects();
    FVideoMoniker.reset();
    FAudioMoniker.reset();
    FVideoCompressorMoniker.reset();
    FAudioCompressorMoniker.reset();
    FCallback.TargetWindow = nullptr;
    FCallback.FreeBuffer();
    ClearDeviceLists();
}

QColor TVideoCapture::Color() const { return palette().color(QPalette::Window); }

void TVideoCapture::SetColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    update();
}

void TVideoCapture::SetDVResolution(TDVResolution value)
{
    if (FCapturing)
        return;
    FDVResolution = value;
    // No DV decoder exists here, so only the tear-down of a DV graph remains.
    if (FFilterGraph && IsDVSource() && value != dvrDontWorry)
        TearDownGraph();
}

void TVideoCapture::SetFrameRate(double value)
{
    // Both limits count as valid: 50 is kept, while 0.5, 50.5 and NaN (which fails both
    // comparisons) become 25.
    FFrameRate = (value >= 1.0 && value <= 50.0) ? value : 25.0;
}

void TVideoCapture::FireNotify(const TNotifyEvent& handler)
{
    // Calling an empty std::function would throw, so an event without a handler is skipped.
    if (handler)
        corvala::runGuarded([&] { handler(this); });
}

bool TVideoCapture::InitDevices()
{
    CreateFilterGraph();
    CreateCaptureBuilder();
    EnumerateAllDevices();
    // Only video inputs decide the result; audio devices do not count.
    return !VideoInputDevices.empty();
}

void TVideoCapture::GetConfig(TGraphConfig* Config)
{
    if (!Config)
        return;
    Config->Reset();
    Config->UseTempFile = UseTempFile;
    Config->WantBitmaps = WantBitmaps;
    Config->DoPreallocFile = DoPreallocFile;
    Config->WantCapture = WantCapture;
    Config->WantPreview = WantPreview;
    Config->WantDVAudio = WantDVAudio;
    Config->WantAudio = WantAudio;
    Config->WantAudioPreview = WantAudioPreview;
    Config->PreallocFileSize = PreallocFileSize;
    Config->TempCaptureFileName = FTempCaptureFileName;
    Config->CaptureFileName = FCaptureFileName;
    Config->DVResolution = FDVResolution;
    Config->BitmapPixelFormat = BitmapPixelFormat;
    GetAudioMode(Config->AudioMode);
    GetVideoMode(Config->VideoMode);
    Config->CompressorState.clear();
    Config->VideoDevice = VideoDeviceName();
    Config->AudioDevice = AudioDeviceName();
    Config->VideoCompressor = VideoCompressorName();
    Config->AudioCompressor = AudioCompressorName();
}

void TVideoCapture::ApplyConfig(TGraphConfig* Config)
{
    if (!Config)
        return;
    TearDownGraph();
    ReleaseGraphObjects();

    UseTempFile = Config->UseTempFile;
    WantBitmaps = Config->WantBitmaps;
    DoPreallocFile = Config->DoPreallocFile;
    WantCapture = Config->WantCapture;
    WantPreview = Config->WantPreview;
    WantDVAudio = Config->WantDVAudio;
    WantAudio = Config->WantAudio;
    WantAudioPreview = Config->WantAudioPreview;
    PreallocFileSize = Config->PreallocFileSize;
    SetDVResolution(Config->DVResolution);
    BitmapPixelFormat = Config->BitmapPixelFormat;
    // An empty name in the configuration keeps the control's present one.
    if (!Config->TempCaptureFileName.isEmpty())
        SetTempCaptureFileName(Config->TempCaptureFileName);
    if (!Config->CaptureFileName.isEmpty())
        SetCaptureFileName(Config->CaptureFileName);

    // The stored names are looked up in these lists, so they must be fresh before the four
    // lookups.
    EnumerateAllDevices();
    FVideoMoniker = MonikerOfUniqueName(VideoInputDevices, Config->VideoDevice);
    FAudioMoniker = MonikerOfUniqueName(AudioInputDevices, Config->AudioDevice);
    FAudioCompressorMoniker = MonikerOfUniqueName(AudioCompressorDevices, Config->AudioCompressor);
    FVideoCompressorMoniker = MonikerOfUniqueName(VideoCompressorDevices, Config->VideoCompressor);

    InitCaptureFilters();
    SelectAudioMode(Config->AudioMode);
    SelectVideoMode(Config->VideoMode);
    if (BuildGraph() && WantPreview)
        StartPreview();
    // Both notifications go out even if the graph was not built or the preview did not start.
    FireNotify(OnChangeDevice);
    FireNotify(OnChangeCompressor);
}

bool TVideoCapture::StartPreview()
{
    // A second call succeeds without running the graph again or repeating OnStartPreview.
    if (FFilterGraph && FPreviewing)
        return true;
    if (!BuildGraph())
        return false;
    const int error = FGraph->Run(&FCallback);
    if (error) {
        FGraph->Stop();
        CaptureWarning(QStringLiteral("Error %x: Cannot run preview graph!"), CaptureErrorCode(error));
        return false;
    }
    // Set before the notification, so the handler already finds Previewing() true.
    FPreviewing = true;
    FireNotify(OnStartPreview);
    return true;
}

bool TVideoCapture::StopPreview()
{
    if (!FPreviewing)
        return false;
    if (FFilterGraph && FGraph) {
        // If the graph refuses to stop, FPreviewing stays true and OnStopPreview is not fired.
        if (const int error = FGraph->Stop()) {
            CaptureWarning(QStringLiteral("Error %x: Cannot stop preview graph!"), CaptureErrorCode(error));
            return false;
        }
    }
    // This only queues a repaint; once FPreviewing is false, paintEvent fills the widget with its
    // colour.
    update();
    FireNotify(OnStopPreview);
    FPreviewing = false;
    return true;
}

bool TVideoCapture::event(QEvent* e)
{
    switch (int(e->type())) {
    case WM_GRAPHEVENT:
        HandleGraphEvent();
        return true;
    case WM_FRAMEGRABBED:
        HandleFrameGrabbed(static_cast<const TCaptureEvent&>(*e));
        return true;
    case WM_FRAMERENDERED:
        HandleFrameRendered(static_cast<const TCaptureEvent&>(*e));
        return true;
    case WM_PREVIEWFRAME:
        // FrameConverted posts no further preview event while this flag is set, so leaving it set
        // would freeze the picture.
        FCallback.previewFramePending = false;
        update();
        return true;
    default:
        return QWidget::event(e);
    }
}

void TVideoCapture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture comes from the graph, not from FCallback.Buffer, so it needs no bitmap request.
    const QImage frame = (FPreviewing && FGraph) ? FGraph->LatestFrame() : QImage();
    if (frame.isNull()) {
        painter.fillRect(rect(), Color());
        return;
    }
    // The video window fills the control's client area, as DirectShow's did.
    // At the frame's own size (as the measuring window sizes the control)
    // the frame, already in the screen's format, is one plain copy.
    if (frame.size() == size())
        painter.drawImage(QPoint(0, 0), frame);
    else
        painter.drawImage(rect(), frame);
}
