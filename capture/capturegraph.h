#pragma once
// The V4L2 side of the capture control, without widgets: one bound capture
// device with its formats, its mmap buffers and the streaming thread that
// converts every frame for the preview (and to 24-bit B,G,R when one is
// requested) and hands it on. It stands in for
// DirectShow's filter graph in the control.

#include "platform/v4l2convert.h"
#include "platform/v4l2device.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <linux/videodev2.h>

// Graph event codes, as DirectShow numbers them.
constexpr int EC_ERRORABORT = 3;
constexpr int EC_DEVICE_LOST = 31;

// The failure code shown in the capture error boxes for an errno value.
std::uint32_t CaptureErrorCode(int error);
// ENODEV and EIO: the device is gone (unplugged or dead).
bool IsDeviceGoneError(int error);

// One video mode: a native format at one frame size, run at the fastest rate
// the device offers for it; the rate range is kept beside it.
struct CaptureMode {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    v4l2_fract interval{0, 0};  // 0/0 when the driver names none
    double frameRate = 0;
    double minFrameRate = 0;
    double maxFrameRate = 0;
};

// Native formats x frame sizes, in the driver's order.
std::vector<CaptureMode> EnumerateCaptureModes(corvala::v4l2::DeviceHandle& handle);

class CaptureGraph {
public:
    // Called on the streaming thread.
    class Listener {
    public:
        virtual ~Listener();
        // Asked once per frame before it is handed on: whether a 24-bit
        // frame is wanted (answering true takes the request).
        virtual bool TakeFrameRequest() = 0;
        // display: the frame in the preview's format; requested: its 24-bit
        // B,G,R picture when one was asked for, else null.
        virtual void FrameConverted(const QImage& display, const QImage& requested) = 0;
        virtual void GraphEventQueued() = 0;
    };

    // Opens the node and checks that it still is the capture device that was
    // enumerated; nullptr with error set otherwise.
    static std::unique_ptr<CaptureGraph> Bind(corvala::v4l2::DeviceSystem& system,
                                              const corvala::v4l2::CaptureNode& node, int& error);
    ~CaptureGraph();
    CaptureGraph(const CaptureGraph&) = delete;
    CaptureGraph& operator=(const CaptureGraph&) = delete;

    // The bound device itself, for the control ioctls of its property
    // dialog; safe beside the streaming thread.
    corvala::v4l2::DeviceHandle& Device() const { return *handle; }

    // The device reports a capture format (DirectShow's stream configuration).
    bool HasStreamConfig() const { return streamConfigError == 0; }
    int StreamConfigError() const { return streamConfigError; }
    const std::vector<CaptureMode>& Modes() const { return modes; }
    int CurrentFormat(v4l2_pix_format& format) const;
    // 0 when the driver took the mode as asked; EINVAL when it chose another
    // format (then in force), else the driver's errno.
    int SetFormat(const CaptureMode& mode);
    bool SupportsFrameInterval() const;
    int SetFrameInterval(v4l2_fract interval);

    // The converter for the format in force; false when no conversion to
    // B,G,R exists for it.
    bool ConnectConverter();
    bool HasConverter() const { return converter && converter->canConvert(); }
    int AllocateBuffers();
    void ReleaseBuffers();
    bool HasBuffers() const { return !buffers.empty(); }
    // Queues every buffer, starts the stream and the streaming thread.
    int Run(Listener* listener);
    // Ends the streaming thread and the stream; a device that is gone counts
    // as stopped. 0 or the driver's errno.
    int Stop();
    bool Running() const { return thread.joinable(); }
    // Frames still arrive: the stream runs and has not ended on an error.
    bool Streaming() const { return thread.joinable() && !streamEnded; }
    bool TakeEvent(int& code);
    // The newest frame in the preview's format (shared, not copied).
    QImage LatestFrame() const;

private:
    explicit CaptureGraph(std::unique_ptr<corvala::v4l2::DeviceHandle> handle);
    void StreamLoop();
    bool DeliverBuffer(const v4l2_buffer& buffer);
    static QImage& FreeImage(std::vector<QImage>& pool);
    void QueueEvent(int code);

    std::unique_ptr<corvala::v4l2::DeviceHandle> handle;
    int streamConfigError = 0;
    std::vector<CaptureMode> modes;
    std::unique_ptr<corvala::v4l2::FrameConverter> converter;
    struct MappedBuffer {
        void* address = nullptr;
        std::size_t length = 0;
    };
    std::vector<MappedBuffer> buffers;

    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> streamEnded{false};
    Listener* listener = nullptr;
    std::vector<QImage> framePool;      // streaming thread only
    std::vector<QImage> requestedPool;  // streaming thread only

    mutable std::mutex mutex;  // guards latest and events
    QImage latest;
    std::deque<int> events;
};
