/*
 * Binds one V4L2 capture device, lists its modes, maps its buffers and runs a thread that converts
 * each usable frame. The usual order is Bind, SetFormat if another mode is wanted,
 * ConnectConverter, AllocateBuffers, Run, Stop. The streaming thread publishes the newest picture
 * and a queue of events under one mutex, and calls the listener outside it. Converter, buffers and
 * listener are read by that thread without a lock, so they may change only while it is stopped.
 */
#include "capture/capturegraph.h"

#include <algorithm>
#include <cerrno>

using namespace corvala::v4l2;

namespace {

// Only a request: the driver may grant another number, and AllocateBuffers maps as many as it
// reports back.
constexpr std::uint32_t bufferCount = 4;
// Bounds one wait for a frame; a timeout just polls again, and Stop does not rely on it because it
// wakes the poll.
constexpr int pollTimeoutMs = 500;
// Room for the picture in latest, one still held by a reader and one being written.
constexpr std::size_t framePoolSize = 3;

double rateOf(v4l2_fract interval)
{
    return interval.numerator > 0 && interval.denominator > 0 ? double(interval.denominator) / interval.numerator
                                                              : 0.0;
}

double seconds(v4l2_fract interval)
{
    return interval.denominator > 0 ? double(interval.numerator) / interval.denominator : 0.0;
}

// Lists the sizes for one pixel format by asking for index 0, 1, 2 and so on until the driver
// refuses. Stepwise and continuous ranges are described wholly by their first answer, so the loop
// ends there.
std::vector<std::pair<std::uint32_t, std::uint32_t>> frameSizes(DeviceHandle& handle, std::uint32_t fourcc)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    for (std::uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = fourcc;
        if (handle.ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.emplace_back(size.discrete.width, size.discrete.height);
            continue;
        }
        // A stepwise range is offered by its two ends.
        sizes.emplace_back(size.stepwise.max_width, size.stepwise.max_height);
        // A range whose two ends coincide is a single size and is listed once.
        if (size.stepwise.min_width != size.stepwise.max_width || size.stepwise.min_height != size.stepwise.max_height)
            sizes.emplace_back(size.stepwise.min_width, size.stepwise.min_height);
        break;
    }
    // For a driver that lists no sizes, the current format is retried with this pixel format.
    // VIDIOC_TRY_FMT changes nothing on the device, and its size counts only if the driver kept
    // the pixel format.
    if (sizes.empty()) {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (handle.ioctl(VIDIOC_G_FMT, &format) == 0) {
            format.fmt.pix.pixelformat = fourcc;
            if (handle.ioctl(VIDIOC_TRY_FMT, &format) == 0 && format.fmt.pix.pixelformat == fourcc)
                sizes.emplace_back(format.fmt.pix.width, format.fmt.pix.height);
        }
    }
    return sizes;
}

std::vector<v4l2_fract> frameIntervals(DeviceHandle& handle, std::uint32_t fourcc, std::uint32_t width,
                                       std::uint32_t height)
{
    std::vector<v4l2_fract> intervals;
    for (std::uint32_t index = 0;; ++index) {
        v4l2_frmivalenum interval{};
        interval.index = index;
        interval.pixel_format = fourcc;
        interval.width = width;
        interval.height = height;
        if (handle.ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0)
            break;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            intervals.push_back(interval.discrete);
            continue;
        }
        // Only the two ends of a range are kept, which is enough for the caller to find the
        // shortest and longest interval.
        intervals.push_back(interval.stepwise.min);
        intervals.push_back(interval.stepwise.max);
        break;
    }
    return intervals;
}

}  // namespace

// Puts the errno into the low 16 bits of a failure code: 19 (ENODEV) becomes 0x80070013, while 0
// stays 0.
std::uint32_t CaptureErrorCode(int error) { return error ? 0x80070000u | (std::uint32_t(error) & 0xFFFFu) : 0u; }

bool IsDeviceGoneError(int error) { return error == ENODEV || error == EIO; }

std::vector<CaptureMode> EnumerateCaptureModes(DeviceHandle& handle)
{
    std::vector<CaptureMode> modes;
    for (std::uint32_t index = 0;; ++index) {
        v4l2_fmtdesc desc{};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (handle.ioctl(VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        for (const auto& [width, height] : frameSizes(handle, desc.pixelformat)) {
            CaptureMode mode;
            mode.fourcc = desc.pixelformat;
            mode.width = width;
            mode.height = height;
            const auto intervals = frameIntervals(handle, desc.pixelformat, width, height);
            // Without intervals the mode is still offered; its 0/0 interval makes SetFormat leave
            // the device's rate alone.
            if (intervals.empty()) {
                modes.push_back(mode);
                continue;
            }
            // Intervals are ordered by duration, so the shortest is the fastest rate: 1/30, 1/15
            // and 1/5 give a maximum of 30, a minimum of 5 and the interval 1/30.
            const auto [shortest, longest] = std::minmax_element(
                intervals.begin(), intervals.end(), [](v4l2_fract a, v4l2_fract b) { return seconds(a) < seconds(b); });
            // One mode per format and size: a chooser item per frame rate
            // would show the same text again and again. The mode runs at the
            // fastest rate the device offers and keeps the range.
            mode.minFrameRate = rateOf(*longest);
            mode.maxFrameRate = rateOf(*shortest);
            mode.interval = *shortest;
            mode.frameRate = rateOf(*shortest);
            modes.push_back(mode);
        }
    }
    return modes;
}

CaptureGraph::Listener::~Listener() = default;

CaptureGraph::CaptureGraph(std::unique_ptr<DeviceHandle> handle) : handle(std::move(handle)) {}

std::unique_ptr<CaptureGraph> CaptureGraph::Bind(DeviceSystem& system, const CaptureNode& node, int& error)
{
    auto handle = system.open(node.path, error);
    if (!handle)
        return nullptr;
    v4l2_capability caps{};
    error = handle->ioctl(VIDIOC_QUERYCAP, &caps);
    if (error)
        return nullptr;
    // The capabilities field covers the whole physical device; device_caps, when present,
    // describes just this node. One camera can own several nodes, not all of which capture video.
    const std::uint32_t nodeCaps =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    // Another device may have taken the node since the enumeration.
    if (!(nodeCaps & V4L2_CAP_VIDEO_CAPTURE) ||
        friendlyNameFromCard(caps.card, sizeof caps.card) != node.friendlyName) {
        error = ENODEV;
        return nullptr;
    }
    std::unique_ptr<CaptureGraph> graph(new CaptureGraph(std::move(handle)));
    v4l2_pix_format format{};
    // A failure here does not fail the bind; it is kept for HasStreamConfig and StreamConfigError.
    graph->streamConfigError = graph->CurrentFormat(format);
    graph->modes = EnumerateCaptureModes(*graph->handle);
    error = 0;
    return graph;
}

CaptureGraph::~CaptureGraph()
{
    // The thread must be joined before its members go: destroying a joinable std::thread ends the
    // program.
    Stop();
    ReleaseBuffers();
}

int CaptureGraph::CurrentFormat(v4l2_pix_format& format) const
{
    v4l2_format query{};
    query.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const int error = handle->ioctl(VIDIOC_G_FMT, &query);
    format = error ? v4l2_pix_format{} : query.fmt.pix;
    return error;
}

int CaptureGraph::SetFormat(const CaptureMode& mode)
{
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = mode.fourcc;
    format.fmt.pix.width = mode.width;
    format.fmt.pix.height = mode.height;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    const int error = handle->ioctl(VIDIOC_S_FMT, &format);
    if (error)
        return error;
    // VIDIOC_S_FMT may succeed with a nearby format instead of the one asked for, so the answer is
    // compared. Asking for 1280x720 and getting 640x480 returns EINVAL.
    if (format.fmt.pix.pixelformat != mode.fourcc || format.fmt.pix.width != mode.width ||
        format.fmt.pix.height != mode.height)
        return EINVAL;
    // The rate is a wish: its result is ignored, and the format counts as set even if the driver
    // refuses the interval.
    if (mode.interval.numerator > 0 && SupportsFrameInterval())
        SetFrameInterval(mode.interval);
    return 0;
}

bool CaptureGraph::SupportsFrameInterval() const
{
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return handle->ioctl(VIDIOC_G_PARM, &parm) == 0 && (parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME);
}

int CaptureGraph::SetFrameInterval(v4l2_fract interval)
{
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = interval;
    return handle->ioctl(VIDIOC_S_PARM, &parm);
}

bool CaptureGraph::ConnectConverter()
{
    // Dropped first, so a failed format query leaves no converter for the earlier format. The new
    // one is built from the format in force, hence the call belongs after SetFormat.
    converter.reset();
    v4l2_pix_format format{};
    if (CurrentFormat(format) != 0)
        return false;
    converter = std::make_unique<FrameConverter>(*handle, format);
    return converter->canConvert();
}

int CaptureGraph::AllocateBuffers()
{
    // Buffers already mapped are kept as they are; call ReleaseBuffers first to get new ones, for
    // instance after a format change.
    if (!buffers.empty())
        return 0;
    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    int error = handle->ioctl(VIDIOC_REQBUFS, &request);
    if (error)
        return error;
    if (request.count == 0)
        return ENOMEM;
    for (std::uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        error = handle->ioctl(VIDIOC_QUERYBUF, &buffer);
        void* address = error ? nullptr : handle->mmap(buffer.length, buffer.m.offset, error);
        // A failure part way undoes the mappings made so far: if index 2 fails, 0 and 1 are
        // unmapped and the list is empty again.
        if (!address) {
            ReleaseBuffers();
            return error ? error : ENOMEM;
        }
        buffers.push_back({address, buffer.length});
    }
    return 0;
}

void CaptureGraph::ReleaseBuffers()
{
    // The streaming thread reads from the mappings, so it has to end before they are unmapped.
    Stop();
    for (const MappedBuffer& buffer : buffers)
        handle->munmap(buffer.address, buffer.length);
    // A request with count 0 hands the buffers back to the driver. It follows the unmapping
    // because a driver may refuse to free buffers that are still mapped.
    if (!buffers.empty()) {
        v4l2_requestbuffers request{};
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        handle->ioctl(VIDIOC_REQBUFS, &request);
    }
    buffers.clear();
}

int CaptureGraph::Run(Listener* frameListener)
{
    if (Running())
        return 0;
    if (buffers.empty())
        return EINVAL;
    // The driver can fill only queued buffers, so all are queued before the stream starts.
    for (std::uint32_t index = 0; index < buffers.size(); ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (const int error = handle->ioctl(VIDIOC_QBUF, &buffer))
            return error;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const int error = handle->ioctl(VIDIOC_STREAMON, &type)) {
        // Turning the stream off takes the buffers out of the driver's queue, so a later Run can
        // queue them again.
        handle->ioctl(VIDIOC_STREAMOFF, &type);
        return error;
    }
    // Listener and flags are set before the thread exists, so its first pass already sees them.
    listener = frameListener;
    stopRequested = false;
    streamEnded = false;
    thread = std::thread([this] { StreamLoop(); });
    return 0;
}

// Must not be called from a listener callback: those run on the streaming thread, which cannot
// join itself. After a stream error the thread has returned but is still joinable, so Running
// stays true until this call.
int CaptureGraph::Stop()
{
    if (!thread.joinable())
        return 0;
    // Set before the wake, because StreamLoop checks the flag as soon as its poll returns.
    stopRequested = true;
    handle->wake();
    thread.join();
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const int error = handle->ioctl(VIDIOC_STREAMOFF, &type);
    // A stream on an unplugged device has ended with it.
    return IsDeviceGoneError(error) ? 0 : error;
}

bool CaptureGraph::TakeEvent(int& code)
{
    std::lock_guard lock(mutex);
    if (events.empty())
        return false;
    code = events.front();
    events.pop_front();
    return true;
}

QImage CaptureGraph::LatestFrame() const
{
    std::lock_guard lock(mutex);
    return latest;
}

void CaptureGraph::QueueEvent(int code)
{
    // Set before the listener hears of the event, so Streaming is already false when it reacts.
    streamEnded = true;
    {
        std::lock_guard lock(mutex);
        events.push_back(code);
    }
    // Called after the lock is released, so the listener may call TakeEvent directly; the mutex is
    // not recursive.
    if (listener)
        listener->GraphEventQueued();
}

void CaptureGraph::StreamLoop()
{
    while (!stopRequested) {
        const PollResult polled = handle->poll(pollTimeoutMs);
        if (stopRequested)
            return;
        if (polled == PollResult::Error) {
            QueueEvent(EC_DEVICE_LOST);
            return;
        }
        if (polled != PollResult::Ready)
            continue;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        int error = handle->ioctl(VIDIOC_DQBUF, &buffer);
        if (error == EAGAIN)
            continue;
        if (!error) {
            // The result is ignored on purpose: a skipped frame's buffer must go back to the
            // driver too, or the queue would run dry. Conversion finishes before the requeue,
            // since the driver may then overwrite the bytes.
            DeliverBuffer(buffer);
            error = handle->ioctl(VIDIOC_QBUF, &buffer);
        }
        if (error) {
            QueueEvent(IsDeviceGoneError(error) ? EC_DEVICE_LOST : EC_ERRORABORT);
            return;
        }
    }
}

QImage& CaptureGraph::FreeImage(std::vector<QImage>& pool)
{
    // A picture still held by the preview or a grab keeps its bytes; the
    // stream writes into one nobody else holds.
    for (QImage& image : pool) {
        // Detached means that no other QImage shares the bytes.
        if (image.isDetached())
            return image;
    }
    if (pool.size() < framePoolSize) {
        pool.emplace_back();
        return pool.back();
    }
    // With all three pictures held elsewhere, the pool gives up its share of the first; its
    // holders keep the old bytes and the slot starts anew.
    pool.front() = QImage();
    return pool.front();
}

bool CaptureGraph::DeliverBuffer(const v4l2_buffer& buffer)
{
    if (!converter || buffer.index >= buffers.size() || (buffer.flags & V4L2_BUF_FLAG_ERROR))
        return false;
    const MappedBuffer& mapped = buffers[buffer.index];
    // Keeps the converter inside the mapping, whatever byte count the driver reports.
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapped.length);
    // The device buffer is converted once, straight into the preview's
    // format; the 24-bit frame is made from that only when one is asked for.
    QImage& display = FreeImage(framePool);
    if (!converter->convertForDisplay(static_cast<const std::uint8_t*>(mapped.address), used, display))
        return false;
    {
        std::lock_guard lock(mutex);
        // Shares the bytes rather than copying them, which also keeps FreeImage from reusing this
        // picture while it is the latest.
        latest = display;
    }
    if (!listener)
        return true;
    // Reached only after a successful conversion, so a skipped frame leaves the request pending
    // for the next one.
    if (listener->TakeFrameRequest()) {
        // A pool of its own: growing framePool here could move its images and leave the display
        // reference dangling.
        QImage& requested = FreeImage(requestedPool);
        DisplayToBgr(display, requested);
        listener->FrameConverted(display, requested);
    } else {
        listener->FrameConverted(display, QImage());
    }
    return true;
}
