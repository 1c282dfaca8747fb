#pragma once
// A simulated V4L2 camera behind the device interface: it answers the ioctls
// the program uses (capabilities, formats, sizes, intervals, format and frame
// rate, mmap streaming), serves the frames pushed into it and injects the
// failures a real driver shows (unplugged device, I/O error, a format it
// changes). The tests use it directly; the virtual camera is one of these fed
// from picture files.

#include "platform/v4l2device.h"

#include <QByteArray>
#include <QSize>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

namespace corvala::v4l2 {

struct FakeFormat {
    std::uint32_t fourcc = V4L2_PIX_FMT_BGR24;
    std::vector<QSize> sizes;
    // Every size offers these frame intervals (seconds as a fraction).
    std::vector<v4l2_fract> intervals{{1, 30}};
};

// One control of the fake driver (VIDIOC_QUERYCTRL and friends).
struct FakeControl {
    std::uint32_t id = 0;
    std::uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    QByteArray name;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::uint64_t step = 1;
    std::int64_t defaultValue = 0;
    std::uint32_t flags = 0;
    std::int32_t value = 0;
    // Menu item names by index; an empty name is an index the driver skips.
    std::vector<QByteArray> menu;
    // The values of an integer menu, by index.
    std::vector<std::int64_t> integerMenu;
    // The control is inactive unless this other control has this value.
    std::optional<std::pair<std::uint32_t, std::int32_t>> activeWhen;
    // The driver refuses every S_CTRL of this control with this errno.
    int setError = 0;
};

// The extension unit of a UVC camera (UVCIOC_CTRL_QUERY on control 1).
struct FakeExtensionUnit {
    std::uint8_t unit = 0;
    std::uint16_t length = 40;  // GET_LEN
    std::uint8_t info = 0x03;   // GET_INFO: bit 0 GET, bit 1 SET
};

// Bytes per line and image size the fake reports for a packed format.
std::uint32_t fakeBytesPerLine(std::uint32_t fourcc, int width);
std::uint32_t fakeImageSize(std::uint32_t fourcc, int width, int height);

class FakeCamera {
public:
    FakeCamera(QString path, QByteArray card);

    // Configuration; set before the camera is used.
    QString path;
    QByteArray card;  // raw bytes of the V4L2 card field (cut at 32)
    std::uint32_t capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<FakeFormat> formats;
    QByteArray usbDescriptors;
    int openError = 0;
    bool timePerFrame = true;
    // The driver answers every S_FMT with this size instead of the one asked.
    std::optional<QSize> alteredSize;
    // The driver refuses every S_FMT with this errno.
    int setFormatError = 0;
    std::vector<FakeControl> controls;
    std::optional<FakeExtensionUnit> extensionUnit;
    // Answer only the old VIDIOC_QUERYCTRL, as drivers before 4.4 do.
    bool legacyControlQuery = false;
    // When set, the camera produces a frame from this source every period;
    // a source that answers nothing has lost its device (as vanish()).
    std::function<std::optional<QByteArray>()> frameSource;
    std::chrono::milliseconds framePeriod{33};

    // Fills the oldest queued buffer with the bytes (cut to the buffer's
    // length); false when the camera does not stream or no buffer is queued.
    bool pushFrame(const QByteArray& bytes);
    // Unplugs the camera: every later ioctl fails with ENODEV, polls report an
    // error and opening fails.
    void vanish();
    // The next dequeue fails with this errno.
    void failNextDequeue(int error);
    // Waits until the camera streams with a buffer queued (tests).
    bool waitUntilReady(int timeoutMs);

    int openHandles() const;
    // Not unplugged.
    bool present() const;
    int allocatedBuffers() const;
    int streamOnCount() const;
    bool streaming() const;
    v4l2_pix_format currentFormat() const;
    v4l2_fract currentInterval() const;
    // The value of a control as the driver holds it (0 when there is none).
    std::int32_t controlValue(std::uint32_t id) const;
    int setControlCount() const;
    // The data of every SET_CUR the extension unit took, in order.
    std::vector<QByteArray> extensionUnitWrites() const;

private:
    friend class FakeHandle;
    friend class FakeDeviceSystem;
    enum class BufferState { Idle, Queued, Done };
    struct Buffer {
        QByteArray bytes;
        BufferState state = BufferState::Idle;
        std::uint32_t bytesUsed = 0;
        std::uint64_t order = 0;
    };

    int handleIoctl(unsigned long request, void* arg);
    int enumFormat(v4l2_fmtdesc& desc) const;
    int enumFrameSizes(v4l2_frmsizeenum& sizes) const;
    int enumFrameIntervals(v4l2_frmivalenum& intervals) const;
    void fillFormat(v4l2_format& format, std::uint32_t fourcc, QSize size) const;
    int tryFormat(v4l2_format& format) const;
    int setFormat(v4l2_format& format);
    int parm(v4l2_streamparm& parm, bool set);
    int requestBuffers(v4l2_requestbuffers& request);
    int queryBuffer(v4l2_buffer& buffer) const;
    int queueBuffer(v4l2_buffer& buffer);
    int dequeueBuffer(v4l2_buffer& buffer);
    void stopStreaming();
    bool hasDoneBuffer() const;
    bool hasQueuedBuffer() const;
    bool fillOldestQueued(const QByteArray& bytes);
    const FakeControl* findControl(std::uint32_t id, bool next) const;
    FakeControl* controlById(std::uint32_t id);
    std::uint32_t controlFlags(const FakeControl& control) const;
    int queryControl(v4l2_queryctrl& query) const;
    int queryExtControl(v4l2_query_ext_ctrl& query) const;
    int queryMenu(v4l2_querymenu& item) const;
    int getControl(v4l2_control& control) const;
    int setControl(v4l2_control& control);
    int extensionUnitQuery(uvc_xu_control_query& query);

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool lost = false;
    bool isStreaming = false;
    int pendingDequeueError = 0;
    int handles = 0;
    int streamOns = 0;
    std::uint64_t nextOrder = 0;
    int setControls = 0;
    std::uint32_t sequence = 0;
    std::uint32_t fourcc = 0;
    QSize size;
    v4l2_fract interval{1, 30};
    std::vector<Buffer> buffers;
    std::vector<QByteArray> unitWrites;
    std::chrono::steady_clock::time_point nextFrameDue{};
};

class FakeHandle : public DeviceHandle {
public:
    explicit FakeHandle(std::shared_ptr<FakeCamera> camera);
    ~FakeHandle() override;
    int ioctl(unsigned long request, void* arg) override;
    void* mmap(std::size_t length, std::int64_t offset, int& error) override;
    void munmap(void* address, std::size_t length) override;
    PollResult poll(int timeoutMs) override;
    void wake() override;

private:
    std::shared_ptr<FakeCamera> camera;
    bool woken = false;  // guarded by the camera's mutex
};

class FakeDeviceSystem : public DeviceSystem {
public:
    // A camera at /dev/fakeN offering the formats given.
    std::shared_ptr<FakeCamera> addCamera(const QByteArray& card, std::vector<FakeFormat> formats);
    // A node that is listed but is no capture device (a metadata node).
    std::shared_ptr<FakeCamera> addMetadataNode(const QByteArray& card);

    std::vector<QString> listNodes() override;
    std::unique_ptr<DeviceHandle> open(const QString& path, int& error) override;
    QByteArray usbDescriptors(const QString& path) override;

    std::vector<std::shared_ptr<FakeCamera>> cameras;
};

// One BGR24 format of the given sizes at 30 frames per second.
FakeFormat bgrFormat(std::vector<QSize> sizes);

}  // namespace corvala::v4l2
