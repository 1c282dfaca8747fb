/*
 * Puts a configuration snapshot back to its defaults, which the constructor relies on too: capture
 * and preview off, audio preview on, full-size 24-bit pictures and the two default AVI names.
 */
#include "capture/capturetypes.h"

void TGraphConfig::Reset()
{
    VideoDevice.clear();
    AudioDevice.clear();
    VideoCompressor.clear();
    AudioCompressor.clear();
    AudioMode = {};
    VideoMode = {};
    WantCapture = false;
    WantPreview = false;
    WantBitmaps = false;
    WantAudio = false;
    WantDVAudio = false;
    WantAudioPreview = true;
    BitmapPixelFormat = pf24bit;
    DVResolution = dvrFull;
    CaptureFileName = QStringLiteral("capture.avi");
    UseTempFile = false;
    TempCaptureFileName = QStringLiteral("captemp.avi");
    DoPreallocFile = false;
    PreallocFileSize = 0;
}
