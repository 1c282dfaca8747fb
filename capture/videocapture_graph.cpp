// Binding the chosen device, building and tearing down the capture graph, and
// the error boxes they report in.

#include "capture/videocapture.h"

#include "platform/dialogs.h"

#include <cmath>

namespace {

// Turns the chosen video moniker into a bound device and makes it ready to stream.
// InitCaptureFilters comes first: it drops the previous binding and sets FGraph, without which
// BuildGraph refuses. BuildGraph adds converter, buffers and frame rate, and TearDownGraph undoes
// only that second stage, so a new build needs no new binding. Failures that end a stage go
// through CaptureFatal, whose exception the stage catches to clean up and return false; lesser
// ones show a box and the work goes on.
const QString captureCaption = QStringLiteral("DirectShow - Capture");

}  // namespace

// Each %x in the text becomes the code in upper-case hex, so 31 shows as 1F; a text without %x is
// shown as it stands.
void TVideoCapture::ShowCaptureError(const QString& Text, std::uint32_t Code)
{
    QString text = Text;
    text.replace(QStringLiteral("%x"), QString::number(Code, 16).toUpper());
    corvala::dialogs().message(corvala::DialogIcon::Error, captureCaption, text, corvala::ButtonsOk,
                               corvala::DialogButton::Ok);
}

void TVideoCapture::CaptureWarning(const QString& Text, std::uint32_t Code) { ShowCaptureError(Text, Code); }

// The box appears before the throw, so a catch block has only to clean up and need not report
// again.
void TVideoCapture::CaptureFatal(const QString& Text, std::uint32_t Code)
{
    ShowCaptureError(Text, Code);
    QString text = Text;
    text.replace(QStringLiteral("%x"), QString::number(Code, 16).toUpper());
    throw EVideoCaptureError(text);
}

bool TVideoCapture::CreateFilterGraph()
{
    FFilterGraph = true;
    return FFilterGraph;
}

bool TVideoCapture::CreateCaptureBuilder()
{
    FCaptureBuilder = true;
    return FCaptureBuilder;
}

void TVideoCapture::ReleaseGraphObjects()
{
    FCallback.Installed = false;
    FEventsConnected = false;
    FGraphBuilt = false;
    FPreviewing = false;
    FGraph.reset();
    FDialogs = 0;
    FFilterGraph = false;
    FCaptureBuilder = false;
}

bool TVideoCapture::InitCaptureFilters()
{
    ReleaseGraphObjects();
    if (!CreateCaptureBuilder()) {
        CaptureWarning(QStringLiteral("Can't init graph builder. Probably DirectShow is not installed!"));
        return false;
    }
    try {
        int bindError = 0;
        // Without a moniker FGraph stays null, so a missing choice ends in the same fatal error as
        // a failed bind.
        if (FVideoMoniker)
            FGraph = CaptureGraph::Bind(corvala::v4l2::deviceSystem(), *FVideoMoniker, bindError);
        if (!FGraph)
            CaptureFatal(QStringLiteral("Error %x.\r\nCan't create video capture filter - propably you havn't "
                                        "video capture device!"),
                         CaptureErrorCode(bindError));
        if (!CreateFilterGraph())
            CaptureFatal(QStringLiteral("Can't init graph. Probably DirectShow is not installed!"));
        // Only a warning: the device stays bound, but VideoModeCount then returns 0 and IsDVSource
        // false.
        if (!FGraph->HasStreamConfig())
            CaptureWarning(QStringLiteral("Error %x: Can't find VCapture:IAMStreamConfig!"),
                           CaptureErrorCode(FGraph->StreamConfigError()));
        // DV frames would need a DV decoder, and there is none here.
        if (IsDVSource())
            CaptureFatal(QStringLiteral("Can't add DV Decoder"));
        if (WantAudio) {
            // Audio capture devices are not enumerated here, so none binds.
            CaptureWarning(QStringLiteral("Can't create audio capture filter!"));
            if (WantDVAudio)
                CaptureWarning(QStringLiteral("Can't find ACapture:IAMStreamConfig!"));
        }
        return true;
    } catch (...) {
        ReleaseGraphObjects();
        return false;
    }
}

void TVideoCapture::InstallGrabber()
{
    FCallback.Installed = false;
    // The converter is connected even when no bitmaps are wanted; its result matters only to the
    // grabber, and a failure does not stop the build.
    const bool converts = FGraph->ConnectConverter();
    if (!WantBitmaps)
        return;
    if (!converts) {
        CaptureWarning(QStringLiteral("Can't install SampleGrabber. Probably wrong color depth used?"));
        return;
    }
    FCallback.TargetWindow = this;
    FCallback.Installed = true;
}

void TVideoCapture::ApplyFrameRate()
{
    if (!UseFrameRate)
        return;
    bool done = false;
    // The test for a positive rate guards the division. 25 frames a second give 400000 units of
    // 10000000, 29.97 give 333667.
    if (FGraph->HasStreamConfig() && FGraph->SupportsFrameInterval() && FFrameRate > 0) {
        // Average time per frame in 100-nanosecond units, as the format keeps it.
        const v4l2_fract interval{std::uint32_t(std::lrint(10000000.0 / FFrameRate)), 10000000};
        const int error = FGraph->SetFrameInterval(interval);
        if (error)
            CaptureWarning(QStringLiteral("%x: can't set preview frame rate!"), CaptureErrorCode(error));
        done = error == 0;
    }
    if (!done)
        CaptureWarning(QStringLiteral("Cannot set frame rate for capture!"));
}

void TVideoCapture::ConnectEvents()
{
    FEventsConnected = true;
}

bool TVideoCapture::BuildGraph()
{
    if (!FFilterGraph)
        return false;
    if (FGraphBuilt)
        return true;
    if (!FGraph)
        return false;
    // Wanting audio ends the build here with no box; only a DV source with WantDVAudio passes, and
    // it meets the fatal error just below.
    if (WantAudio && !(IsDVSource() && WantDVAudio))
        return false;
    try {
        if (IsDVSource())
            CaptureFatal(QStringLiteral("Can't render video capture stream!"));
        if (WantPreview) {
            InstallGrabber();
            if (FGraph->AllocateBuffers() != 0)
                CaptureFatal(QStringLiteral("Can't render preview stream!"));
        }
        ApplyFrameRate();
        ConnectEvents();
        UpdateDialogs();
        FGraphBuilt = true;
        return true;
    } catch (...) {
        // Undoes a half-finished build. FGraphBuilt was not yet set, so a later call starts over
        // on the same device.
        FCallback.Installed = false;
        FEventsConnected = false;
        FGraph->ReleaseBuffers();
        return false;
    }
}

void TVideoCapture::TearDownGraph()
{
    if (!FGraphBuilt)
        return;
    // Capture and preview stop before their buffers are released. FGraph stays bound, which
    // SetVideoMode relies on when it sets a format next.
    StopCaptureRun();
    if (FPreviewing)
        StopPreview();
    FCallback.Installed = false;
    FEventsConnected = false;
    if (FGraph)
        FGraph->ReleaseBuffers();
    FGraphBuilt = false;
}
