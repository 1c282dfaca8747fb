// Frame requests, the frame-grabbed and frame-rendered events and the graph
// events. FrameConverted runs on the streaming thread, everything else on the
// user-interface thread.

#include "capture/videocapture.h"

#include <QCoreApplication>

bool TSampleGrabberCB::TakeFrameRequest()
{
    // Cleared before the copy, so a request made meanwhile takes the next frame.
    return TargetWindow && Installed && Requested.exchange(false);
}

void TSampleGrabberCB::FrameConverted(const QImage&, const QImage& requested)
{
    QObject* target = TargetWindow;
    if (!target)
        return;
    if (Installed) {
        if (!requested.isNull()) {
            {
                std::lock_guard lock(CriticalSection);
                Buffer = requested;  // shares the 24-bit frame: no further copy
                BufferSize = requested.sizeInBytes();
            }
            QCoreApplication::postEvent(target, new TCaptureEvent(WM_FRAMEGRABBED, this));
        }
        QCoreApplication::postEvent(target, new TCaptureEvent(WM_FRAMERENDERED, this));
    }
    // The preview repaints once for however many frames arrived meanwhile.
    if (!previewFramePending.exchange(true))
        QCoreApplication::postEvent(target, new TCaptureEvent(WM_PREVIEWFRAME, this));
}

void TSampleGrabberCB::GraphEventQueued()
{
    if (QObject* target = TargetWindow)
        QCoreApplication::postEvent(target, new TCaptureEvent(WM_GRAPHEVENT, nullptr));
}

bool TVideoCapture::RequestBitmap()
{
    // A request is only worth making while frames can still arrive.
    const bool framesCanArrive = FCallback.Installed && WantBitmaps && (FPreviewing || FCapturing) && FGraph &&
                                 FGraph->Streaming();
    FCallback.Requested = framesCanArrive;
    return framesCanArrive;
}

void TVideoCapture::HandleFrameGrabbed(const TCaptureEvent& e)
{
    if (e.wParam != &FCallback || !FCallback.Installed)
        return;
    try {
        TCapturedBitmap bitmap;
        {
            std::lock_guard lock(FCallback.CriticalSection);
            if (FCallback.BufferSize > 0 && FCallback.Buffer.format() == QImage::Format_BGR888)
                bitmap = TCapturedBitmap(FCallback.Buffer);
        }
        if (!bitmap.isNull() && OnBitmapGrabbed)
            OnBitmapGrabbed(this, bitmap);
    } catch (...) {
        // A failing frame hand-over drops the frame without a word.
    }
}

void TVideoCapture::HandleFrameRendered(const TCaptureEvent& e)
{
    if (e.wParam == &FCallback)
        FireNotify(OnFrameRendered);
}

void TVideoCapture::HandleGraphEvent()
{
    const bool wasCapturing = FCapturing;
    const bool wasPreviewing = FPreviewing;
    int code = 0;
    // The graph is looked up anew each time: a handler may rebuild or release it.
    while (FEventsConnected && FGraph && FGraph->TakeEvent(code)) {
        if (code == EC_ERRORABORT) {
            StopCaptureRun();
            FireNotify(OnAborted);
        } else if (code == EC_DEVICE_LOST) {
            FireNotify(OnDeviceLost);
            StopCaptureRun();
            StopPreview();
        }
    }
    if ((wasCapturing != FCapturing || wasPreviewing != FPreviewing) && WantPreview)
        StartPreview();
}
