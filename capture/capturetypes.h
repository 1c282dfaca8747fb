#pragma once
// The records the capture control exchanges with the program: one video or
// audio format, one entry of a device list and the configuration snapshot.

#include "capture/mediatypes.h"
#include "platform/v4l2device.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

enum TDVResolution { dvrDontWorry, dvrFull, dvrHalf, dvrQuater, dvrDC };

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

struct TVideoMode {
    TGUID MajorType;
    TGUID SubType;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitCount = 0;
    double FrameRate = 0;
    double MinFrameRate = 0;
    double MaxFrameRate = 0;
};

struct TAudioMode {
    TGUID MajorType;
    TGUID SubType;
    std::int32_t SamplesPerSec = 0;
    std::int32_t BitsPerSample = 0;
    std::int32_t Channels = 0;
    std::int32_t AvgBytesPerSec = 0;
};

// A device as an enumeration found it. Every enumeration makes new monikers,
// so an older one is recognised by identity only while its list lives.
using TMoniker = std::shared_ptr<const corvala::v4l2::CaptureNode>;

struct TCapDeviceInfo {
    QString FriendlyName;
    QString UniqueName;
    TMoniker Moniker;
};

class TGraphConfig {
public:
    TGraphConfig() { Reset(); }
    void Reset();

    QString VideoDevice;
    QString AudioDevice;
    QString VideoCompressor;
    QString AudioCompressor;
    TAudioMode AudioMode;
    TVideoMode VideoMode;
    QByteArray CompressorState;
    bool WantCapture = false;
    bool WantPreview = false;
    bool WantBitmaps = false;
    bool WantAudio = false;
    bool WantDVAudio = false;
    bool WantAudioPreview = true;
    TPixelFormat BitmapPixelFormat = pf24bit;
    TDVResolution DVResolution = dvrFull;
    QString CaptureFileName;
    bool UseTempFile = false;
    QString TempCaptureFileName;
    bool DoPreallocFile = false;
    std::uint32_t PreallocFileSize = 0;
};

// The frame handed to OnBitmapGrabbed: 24-bit, bytes blue, green, red.
class TCapturedBitmap : public QImage {
public:
    TCapturedBitmap() = default;
    explicit TCapturedBitmap(const QImage& image) : QImage(image) {}
};

class EVideoCaptureError : public std::runtime_error {
public:
    explicit EVideoCaptureError(const QString& text) : std::runtime_error(text.toStdString()) {}
};
