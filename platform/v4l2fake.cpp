/*
 * Simulates V4L2 capture devices in memory, answering each ioctl request with 0 or an errno value.
 * A FakeHandle passes its calls on to a camera it may share with other handles, so format, buffers
 * and controls belong to the camera. Frames enter through pushFrame or the camera's frameSource,
 * are copied into the oldest queued buffer and leave through dequeueBuffer. One mutex per camera
 * guards this state, and helpers that take no lock rely on their caller holding it. A client sets
 * the format, requests, maps and queues buffers, starts the stream, then polls and dequeues.
 */
#include "platform/v4l2fake.h"

#include <linux/usb/video.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvala::v4l2 {

namespace {

// Map offsets only encode the buffer index: buffer 2 gets 0x200000 and mmap divides to get 2 back.
// The step does not limit the image size, since each buffer has its own memory.
constexpr std::int64_t bufferOffsetStep = 0x100000;
constexpr std::uint32_t maxBuffers = 8;

bool isCompressed(std::uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG || fourcc == V4L2_PIX_FMT_DV;
}

// Zero-filling first ends a short text with zeros. A text as long as the field or longer is cut by
// bytes and leaves no terminating zero, so readers must respect the field size.
void copyName(std::uint8_t* field, std::size_t fieldSize, const QByteArray& text)
{
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.constData(), std::min<std::size_t>(fieldSize, std::size_t(text.size())));
}

}  // namespace

// For the planar formats this is the line length of the brightness plane alone: NV12 at width 640
// gives 640, although the image takes 1.5 bytes per pixel.
std::uint32_t fakeBytesPerLine(std::uint32_t fourcc, int width)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_RGB24:
        return std::uint32_t(width) * 3;
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_RGB32:
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_ABGR32:
        return std::uint32_t(width) * 4;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_RGB565:
    case V4L2_PIX_FMT_RGB555:
        return std::uint32_t(width) * 2;
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
        return std::uint32_t(width);
    // Compressed formats have no fixed line length and end here with 0, as does a code not listed
    // above.
    default:
        return 0;
    }
}

// At 640x480, NV12 gives 460800 bytes and YUYV 614400. An uncompressed code unknown to
// fakeBytesPerLine gives 0, and requestBuffers then makes empty buffers.
std::uint32_t fakeImageSize(std::uint32_t fourcc, int width, int height)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
        return std::uint32_t(width) * std::uint32_t(height) * 3 / 2;
    default:
        break;
    }
    // This is a capacity, not the length of a frame: 464896 bytes at 640x480. The real length of a
    // compressed frame travels in bytesUsed.
    if (isCompressed(fourcc))
        return std::uint32_t(width) * std::uint32_t(height) * 3 / 2 + 4096;
    return fakeBytesPerLine(fourcc, width) * std::uint32_t(height);
}

FakeFormat bgrFormat(std::vector<QSize> sizes)
{
    FakeFormat format;
    format.fourcc = V4L2_PIX_FMT_BGR24;
    format.sizes = std::move(sizes);
    return format;
}

FakeCamera::FakeCamera(QString path, QByteArray card) : path(std::move(path)), card(std::move(card)) {}

int FakeCamera::openHandles() const
{
    std::lock_guard lock(mutex);
    return handles;
}

// Turns false after vanish() or once frameSource returns no frame; no method here turns it back.
bool FakeCamera::present() const
{
    std::lock_guard lock(mutex);
    return !lost;
}

int FakeCamera::allocatedBuffers() const
{
    std::lock_guard lock(mutex);
    return int(buffers.size());
}

// Counts each accepted VIDIOC_STREAMON, including one sent while the stream already runs.
int FakeCamera::streamOnCount() const
{
    std::lock_guard lock(mutex);
    return streamOns;
}

bool FakeCamera::streaming() const
{
    std::lock_guard lock(mutex);
    return isStreaming;
}

v4l2_pix_format FakeCamera::currentFormat() const
{
    std::lock_guard lock(mutex);
    v4l2_format format{};
    fillFormat(format, fourcc, size);
    return format.fmt.pix;
}

v4l2_fract FakeCamera::currentInterval() const
{
    std::lock_guard lock(mutex);
    return interval;
}

// Returns false and drops the frame when the camera is lost, is not streaming or has no queued
// buffer; waitUntilReady can be called first to avoid that.
bool FakeCamera::pushFrame(const QByteArray& bytes)
{
    std::lock_guard lock(mutex);
    return fillOldestQueued(bytes);
}

// Shared by pushFrame and FakeHandle::poll, both of which already hold the mutex.
bool FakeCamera::fillOldestQueued(const QByteArray& bytes)
{
    if (lost || !isStreaming)
        return false;
    Buffer* oldest = nullptr;
    for (Buffer& buffer : buffers) {
        if (buffer.state == BufferState::Queued && (!oldest || buffer.order < oldest->order))
            oldest = &buffer;
    }
    if (!oldest)
        return false;
    // A frame longer than the buffer is cut to fit. A shorter one leaves older bytes behind it, so
    // only the first bytesUsed bytes count.
    const auto used = std::min<qsizetype>(bytes.size(), oldest->bytes.size());
    std::memcpy(oldest->bytes.data(), bytes.constData(), std::size_t(used));
    oldest->bytesUsed = std::uint32_t(used);
    oldest->state = BufferState::Done;
    // The buffer gets a new place in line so that dequeueBuffer returns frames in filling order:
    // buffers queued as 5 and 6 become 7 and 8 when filled.
    oldest->order = nextOrder++;
    changed.notify_all();
    return true;
}

// From here on ioctls answer ENODEV, open answers ENOENT and poll reports Error unless a wake is
// pending. The buffers stay allocated, so mapped addresses remain valid until the buffers are
// released.
void FakeCamera::vanish()
{
    std::lock_guard lock(mutex);
    lost = true;
    changed.notify_all();
}

// A pending error makes poll return Ready even without a frame, so the caller goes on to dequeue
// and receives it there, once. Passing 0 cancels an error not yet delivered.
void FakeCamera::failNextDequeue(int error)
{
    std::lock_guard lock(mutex);
    pendingDequeueError = error;
    changed.notify_all();
}

// Waits until a pushed frame would find a queued buffer on a running stream. Losing the camera
// also ends the wait, hence the second test of lost, which tells that case from success.
bool FakeCamera::waitUntilReady(int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return lost || (isStreaming && hasQueuedBuffer()); }) &&
           !lost;
}

bool FakeCamera::hasDoneBuffer() const
{
    return std::any_of(buffers.begin(), buffers.end(),
                       [](const Buffer& b) { return b.state == BufferState::Done; });
}

bool FakeCamera::hasQueuedBuffer() const
{
    return std::any_of(buffers.begin(), buffers.end(),
                       [](const Buffer& b) { return b.state == BufferState::Queued; });
}

// The lock covers the whole request, so the handlers called below must not take it again. The
// request code alone decides the cast of arg, which must point to the matching structure.
int FakeCamera::handleIoctl(unsigned long request, void* arg)
{
    std::lock_guard lock(mutex);
    if (lost)
        return ENODEV;
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto& caps = *static_cast<v4l2_capability*>(arg);
        caps = {};
        copyName(caps.driver, sizeof caps.driver, "corvala-fake");
        copyName(caps.card, sizeof caps.card, card);
        copyName(caps.bus_info, sizeof caps.bus_info, "fake:" + path.toUtf8());
        caps.version = 0x060100;
        caps.device_caps = capabilities;
        // V4L2_CAP_DEVICE_CAPS tells the caller that device_caps is filled in and describes this
        // node.
        caps.capabilities = capabilities | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT:
        return enumFormat(*static_cast<v4l2_fmtdesc*>(arg));
    case VIDIOC_ENUM_FRAMESIZES:
        return enumFrameSizes(*static_cast<v4l2_frmsizeenum*>(arg));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return enumFrameIntervals(*static_cast<v4l2_frmivalenum*>(arg));
    case VIDIOC_G_FMT: {
        auto& format = *static_cast<v4l2_format*>(arg);
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || formats.empty())
            return EINVAL;
        fillFormat(format, fourcc, size);
        return 0;
    }
    case VIDIOC_TRY_FMT:
        return tryFormat(*static_cast<v4l2_format*>(arg));
    case VIDIOC_S_FMT:
        return setFormat(*static_cast<v4l2_format*>(arg));
    case VIDIOC_G_PARM:
        return parm(*static_cast<v4l2_streamparm*>(arg), false);
    case VIDIOC_S_PARM:
        return parm(*static_cast<v4l2_streamparm*>(arg), true);
    case VIDIOC_REQBUFS:
        return requestBuffers(*static_cast<v4l2_requestbuffers*>(arg));
    case VIDIOC_QUERYBUF:
        return queryBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_QBUF:
        return queueBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_DQBUF:
        return dequeueBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_STREAMON:
        // Streaming needs allocated buffers, but none has to be queued yet; frames simply wait for
        // the first queued one.
        if (buffers.empty())
            return EINVAL;
        isStreaming = true;
        ++streamOns;
        // The first generated frame is due at once, so poll need not wait a full framePeriod for
        // it.
        nextFrameDue = std::chrono::steady_clock::now();
        changed.notify_all();
        return 0;
    case VIDIOC_STREAMOFF:
        stopStreaming();
        return 0;
    case VIDIOC_QUERYCTRL:
        return queryControl(*static_cast<v4l2_queryctrl*>(arg));
    case VIDIOC_QUERY_EXT_CTRL:
        // With legacyControlQuery set the newer request looks unknown, which leaves
        // VIDIOC_QUERYCTRL as the way to list controls.
        return legacyControlQuery ? ENOTTY : queryExtControl(*static_cast<v4l2_query_ext_ctrl*>(arg));
    case VIDIOC_QUERYMENU:
        return queryMenu(*static_cast<v4l2_querymenu*>(arg));
    case VIDIOC_G_CTRL:
        return getControl(*static_cast<v4l2_control*>(arg));
    case VIDIOC_S_CTRL:
        return setControl(*static_cast<v4l2_control*>(arg));
    case UVCIOC_CTRL_QUERY:
        return extensionUnitQuery(*static_cast<uvc_xu_control_query*>(arg));
    default:
        return ENOTTY;
    }
}

int FakeCamera::enumFormat(v4l2_fmtdesc& desc) const
{
    if (desc.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc.index >= formats.size())
        return EINVAL;
    // The caller's index and type are saved because the structure is cleared before it is filled.
    // Callers count the index up from 0 until EINVAL ends the list.
    const std::uint32_t index = desc.index;
    const std::uint32_t type = desc.type;
    desc = {};
    desc.index = index;
    desc.type = type;
    desc.pixelformat = formats[index].fourcc;
    desc.flags = isCompressed(desc.pixelformat) ? V4L2_FMT_FLAG_COMPRESSED : 0;
    copyName(desc.description, sizeof desc.description, "fake format");
    return 0;
}

int FakeCamera::enumFrameSizes(v4l2_frmsizeenum& sizes) const
{
    for (const FakeFormat& format : formats) {
        if (format.fourcc != sizes.pixel_format)
            continue;
        if (sizes.index >= format.sizes.size())
            return EINVAL;
        sizes.type = V4L2_FRMSIZE_TYPE_DISCRETE;
        sizes.discrete.width = std::uint32_t(format.sizes[sizes.index].width());
        sizes.discrete.height = std::uint32_t(format.sizes[sizes.index].height());
        return 0;
    }
    return EINVAL;
}

int FakeCamera::enumFrameIntervals(v4l2_frmivalenum& intervals) const
{
    for (const FakeFormat& format : formats) {
        if (format.fourcc != intervals.pixel_format)
            continue;
        const QSize wanted(int(intervals.width), int(intervals.height));
        // Intervals are given only for an exact listed size. A format without intervals answers
        // EINVAL at index 0, an empty list.
        if (std::find(format.sizes.begin(), format.sizes.end(), wanted) == format.sizes.end())
            return EINVAL;
        if (intervals.index >= format.intervals.size())
            return EINVAL;
        intervals.type = V4L2_FRMIVAL_TYPE_DISCRETE;
        intervals.discrete = format.intervals[intervals.index];
        return 0;
    }
    return EINVAL;
}

// Clears the whole structure first. The code is passed by value, so setFormat can hand in the
// pixelformat of the very structure being cleared.
void FakeCamera::fillFormat(v4l2_format& format, std::uint32_t code, QSize frameSize) const
{
    format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    auto& pix = format.fmt.pix;
    pix.width = std::uint32_t(frameSize.width());
    pix.height = std::uint32_t(frameSize.height());
    pix.pixelformat = code;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = fakeBytesPerLine(code, frameSize.width());
    pix.sizeimage = fakeImageSize(code, frameSize.width(), frameSize.height());
    pix.colorspace = V4L2_COLORSPACE_SRGB;
}

int FakeCamera::tryFormat(v4l2_format& format) const
{
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || formats.empty())
        return EINVAL;
    // An unknown pixel format is not refused: the first format offered replaces it, and the caller
    // must read back what it got.
    const FakeFormat* chosen = &formats.front();
    for (const FakeFormat& candidate : formats) {
        if (candidate.fourcc == format.fmt.pix.pixelformat)
            chosen = &candidate;
    }
    QSize wanted(int(format.fmt.pix.width), int(format.fmt.pix.height));
    QSize best = chosen->sizes.empty() ? QSize(640, 480) : chosen->sizes.front();
    // The nearest size has the smallest sum of width and height differences. For 700x500, 640x480
    // scores 60 + 20 = 80 and 800x600 scores 200, so 640x480 wins; a tie keeps the earlier entry.
    for (const QSize& candidate : chosen->sizes) {
        if (std::abs(candidate.width() - wanted.width()) + std::abs(candidate.height() - wanted.height()) <
            std::abs(best.width() - wanted.width()) + std::abs(best.height() - wanted.height()))
            best = candidate;
    }
    fillFormat(format, chosen->fourcc, best);
    return 0;
}

int FakeCamera::setFormat(v4l2_format& format)
{
    // Buffers were sized for the current format, so they must be released with a zero-count
    // VIDIOC_REQBUFS before it can change.
    if (!buffers.empty())
        return EBUSY;
    if (setFormatError)
        return setFormatError;
    const int error = tryFormat(format);
    if (error)
        return error;
    // Imitates a driver that settles on another size than the one negotiated; it need not be in
    // the format's list, and it becomes the size in force.
    if (alteredSize)
        fillFormat(format, format.fmt.pix.pixelformat, *alteredSize);
    fourcc = format.fmt.pix.pixelformat;
    size = QSize(int(format.fmt.pix.width), int(format.fmt.pix.height));
    return 0;
}

int FakeCamera::parm(v4l2_streamparm& parm, bool set)
{
    if (parm.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return EINVAL;
    // Without frame rate support, reading still succeeds but leaves V4L2_CAP_TIMEPERFRAME unset,
    // while setting fails.
    if (!timePerFrame) {
        if (set)
            return ENOTTY;
        parm.parm.capture = {};
        return 0;
    }
    // The interval is stored as asked and not matched against the listed ones; only a zero
    // numerator or denominator is refused. Both reading and setting report the interval now in
    // force.
    if (set) {
        const v4l2_fract asked = parm.parm.capture.timeperframe;
        if (asked.numerator == 0 || asked.denominator == 0)
            return EINVAL;
        interval = asked;
    }
    parm.parm.capture = {};
    parm.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm.parm.capture.timeperframe = interval;
    return 0;
}

int FakeCamera::requestBuffers(v4l2_requestbuffers& request)
{
    if (request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP)
        return EINVAL;
    // A count of zero stops the stream and frees the memory that mmap handed out, so mapped
    // addresses must no longer be used afterwards.
    if (request.count == 0) {
        stopStreaming();
        buffers.clear();
        return 0;
    }
    if (!buffers.empty())
        return EBUSY;
    // The caller must read the count back: asking for 12 buffers gives 8.
    request.count = std::min(request.count, maxBuffers);
    const std::uint32_t length = fakeImageSize(fourcc, size.width(), size.height());
    buffers.resize(request.count);
    for (Buffer& buffer : buffers)
        buffer.bytes = QByteArray(qsizetype(length), '\0');
    return 0;
}

int FakeCamera::queryBuffer(v4l2_buffer& buffer) const
{
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= buffers.size())
        return EINVAL;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.length = std::uint32_t(buffers[buffer.index].bytes.size());
    // Buffer 3 gets offset 0x300000, which the caller passes to mmap unchanged.
    buffer.m.offset = std::uint32_t(buffer.index * bufferOffsetStep);
    return 0;
}

int FakeCamera::queueBuffer(v4l2_buffer& buffer)
{
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= buffers.size())
        return EINVAL;
    Buffer& target = buffers[buffer.index];
    // Only an idle buffer may be queued, so queueing one twice, or one whose frame has not been
    // dequeued, fails. Queueing before the stream starts is allowed.
    if (target.state != BufferState::Idle)
        return EINVAL;
    target.state = BufferState::Queued;
    target.order = nextOrder++;
    // Wakes waitUntilReady, and a poll that could not ask frameSource for a frame while no buffer
    // was queued.
    changed.notify_all();
    return 0;
}

int FakeCamera::dequeueBuffer(v4l2_buffer& buffer)
{
    // Comes before the streaming test, so an injected error is delivered even on a stopped stream.
    // It is cleared at once and the next call behaves normally.
    if (pendingDequeueError) {
        const int error = pendingDequeueError;
        pendingDequeueError = 0;
        return error;
    }
    if (!isStreaming)
        return EINVAL;
    Buffer* oldest = nullptr;
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < buffers.size(); ++i) {
        if (buffers[i].state == BufferState::Done && (!oldest || buffers[i].order < oldest->order)) {
            oldest = &buffers[i];
            index = i;
        }
    }
    // Dequeueing does not block; the waiting is done in FakeHandle::poll.
    if (!oldest)
        return EAGAIN;
    // The frame stays in the mapped memory, but the buffer must be queued again before it can take
    // another one.
    oldest->state = BufferState::Idle;
    buffer.index = index;
    buffer.bytesused = oldest->bytesUsed;
    buffer.length = std::uint32_t(oldest->bytes.size());
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.field = V4L2_FIELD_NONE;
    // Numbers the frames handed out, not those produced: dropped frames leave no gap, and stopping
    // the stream does not restart the count.
    buffer.sequence = sequence++;
    buffer.flags = V4L2_BUF_FLAG_MAPPED;
    return 0;
}

// Filled frames not yet dequeued are discarded, and the buffers keep their memory but must all be
// queued again for the next start.
void FakeCamera::stopStreaming()
{
    isStreaming = false;
    for (Buffer& buffer : buffers)
        buffer.state = BufferState::Idle;
    changed.notify_all();
}

// An unknown control gives 0, the same as a control whose value is 0.
std::int32_t FakeCamera::controlValue(std::uint32_t id) const
{
    std::lock_guard lock(mutex);
    const FakeControl* control = findControl(id, false);
    return control ? control->value : 0;
}

int FakeCamera::setControlCount() const
{
    std::lock_guard lock(mutex);
    return setControls;
}

// With next set, finds the smallest id above the given one, so the controls need no sorted order:
// with ids 10, 30 and 20, the one after 10 is 20. Returns nullptr past the last.
const FakeControl* FakeCamera::findControl(std::uint32_t id, bool next) const
{
    const FakeControl* found = nullptr;
    for (const FakeControl& control : controls) {
        if (!next && control.id == id)
            return &control;
        if (next && control.id > id && (!found || control.id < found->id))
            found = &control;
    }
    return found;
}

FakeControl* FakeCamera::controlById(std::uint32_t id)
{
    return const_cast<FakeControl*>(findControl(id, false));
}

// The inactive flag is worked out at each query from the master control's present value, so it
// follows a change of the master without further upkeep. A master that does not exist leaves the
// control active.
std::uint32_t FakeCamera::controlFlags(const FakeControl& control) const
{
    std::uint32_t flags = control.flags;
    if (control.activeWhen) {
        const FakeControl* master = findControl(control.activeWhen->first, false);
        if (master && master->value != control.activeWhen->second)
            flags |= V4L2_CTRL_FLAG_INACTIVE;
    }
    return flags;
}

int FakeCamera::queryControl(v4l2_queryctrl& query) const
{
    // Only V4L2_CTRL_FLAG_NEXT_CTRL moves on to the next control here. The compound flag is merely
    // stripped, so an id with that flag alone is looked up exactly.
    const bool next = (query.id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
    const std::uint32_t id = query.id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    const FakeControl* control = findControl(id, next);
    if (!control)
        return EINVAL;
    query = {};
    query.id = control->id;
    query.type = control->type;
    copyName(query.name, sizeof query.name, control->name);
    query.minimum = std::int32_t(control->minimum);
    query.maximum = std::int32_t(control->maximum);
    query.step = std::int32_t(control->step);
    query.default_value = std::int32_t(control->defaultValue);
    query.flags = controlFlags(*control);
    return 0;
}

int FakeCamera::queryExtControl(v4l2_query_ext_ctrl& query) const
{
    // Unlike in queryControl, either flag moves on to the next control.
    const bool next = (query.id & (V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND)) != 0;
    const std::uint32_t id = query.id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    const FakeControl* control = findControl(id, next);
    if (!control)
        return EINVAL;
    query = {};
    query.id = control->id;
    query.type = control->type;
    copyName(reinterpret_cast<std::uint8_t*>(query.name), sizeof query.name, control->name);
    query.minimum = control->minimum;
    query.maximum = control->maximum;
    query.step = control->step;
    query.default_value = control->defaultValue;
    query.flags = controlFlags(*control);
    query.elem_size = 4;
    query.elems = 1;
    return 0;
}

int FakeCamera::queryMenu(v4l2_querymenu& item) const
{
    const FakeControl* control = findControl(item.id, false);
    if (!control || item.index < control->minimum || item.index > control->maximum)
        return EINVAL;
    const std::uint32_t id = item.id;
    const std::uint32_t index = item.index;
    item = {};
    item.id = id;
    item.index = index;
    if (control->type == V4L2_CTRL_TYPE_MENU) {
        // An empty entry is a gap in the menu and answers EINVAL though its index is in range, so
        // callers should go through the whole range and not stop at the first error.
        if (index >= control->menu.size() || control->menu[index].isEmpty())
            return EINVAL;
        copyName(item.name, sizeof item.name, control->menu[index]);
        return 0;
    }
    if (control->type == V4L2_CTRL_TYPE_INTEGER_MENU && index < control->integerMenu.size()) {
        item.value = control->integerMenu[index];
        return 0;
    }
    return EINVAL;
}

int FakeCamera::getControl(v4l2_control& request) const
{
    const FakeControl* control = findControl(request.id, false);
    if (!control || control->type == V4L2_CTRL_TYPE_CTRL_CLASS)
        return EINVAL;
    // A button has no value to read, and a write-only control does not reveal its own.
    if (control->type == V4L2_CTRL_TYPE_BUTTON || (control->flags & V4L2_CTRL_FLAG_WRITE_ONLY))
        return EACCES;
    request.value = control->value;
    return 0;
}

int FakeCamera::setControl(v4l2_control& request)
{
    FakeControl* control = controlById(request.id);
    if (!control || control->type == V4L2_CTRL_TYPE_CTRL_CLASS)
        return EINVAL;
    // The order of the tests decides the error: a control both read-only and grabbed answers
    // EACCES, and setError applies only when the flags would allow the write.
    if (control->flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_DISABLED))
        return EACCES;
    if (control->flags & V4L2_CTRL_FLAG_GRABBED)
        return EBUSY;
    if (control->setError)
        return control->setError;
    // A value out of range is refused, not clamped: 256 on a control from 0 to 255 gives ERANGE.
    // Step and menu gaps are not checked.
    if (control->type != V4L2_CTRL_TYPE_BUTTON && (request.value < control->minimum || request.value > control->maximum))
        return ERANGE;
    ++setControls;
    // Pressing a button leaves no value behind; only the setControls count shows it.
    if (control->type != V4L2_CTRL_TYPE_BUTTON)
        control->value = request.value;
    return 0;
}

std::vector<QByteArray> FakeCamera::extensionUnitWrites() const
{
    std::lock_guard lock(mutex);
    return unitWrites;
}

int FakeCamera::extensionUnitQuery(uvc_xu_control_query& query)
{
    // uvcvideo's answers: ENOENT for a unit or control it does not know,
    // EINVAL for a size that does not fit the query.
    if (!extensionUnit || query.unit != extensionUnit->unit || query.selector != 1)
        return ENOENT;
    const std::uint16_t length = extensionUnit->length;
    switch (query.query) {
    case UVC_GET_LEN:
        if (query.size != 2)
            return EINVAL;
        // The length is sent low byte first: 0x0123 becomes 0x23, 0x01.
        query.data[0] = std::uint8_t(length);
        query.data[1] = std::uint8_t(length >> 8);
        return 0;
    case UVC_GET_INFO:
        if (query.size != 1)
            return EINVAL;
        query.data[0] = extensionUnit->info;
        return 0;
    case UVC_SET_CUR:
        // Bit 0x02 of info permits writing and bit 0x01 permits reading. Either way the size must
        // equal the unit's length exactly.
        if (query.size != length || !(extensionUnit->info & 0x02))
            return EINVAL;
        unitWrites.push_back(QByteArray(reinterpret_cast<const char*>(query.data), query.size));
        return 0;
    case UVC_GET_CUR:
        if (query.size != length || !(extensionUnit->info & 0x01))
            return EINVAL;
        // Reading returns the latest write. Before the first write the call succeeds and leaves
        // the caller's data as it was.
        if (!unitWrites.empty())
            std::memcpy(query.data, unitWrites.back().constData(), query.size);
        return 0;
    default:
        return EINVAL;
    }
}

FakeHandle::FakeHandle(std::shared_ptr<FakeCamera> camera) : camera(std::move(camera))
{
    // The parameter hides the member of the same name and is empty after the move, so the member
    // must be reached through this.
    std::lock_guard lock(this->camera->mutex);
    ++this->camera->handles;
}

FakeHandle::~FakeHandle()
{
    // The camera pointer is released only after this body ends, so the mutex outlives the lock
    // even when this handle is the last owner.
    std::lock_guard lock(camera->mutex);
    --camera->handles;
    if (camera->handles == 0) {
        // Closing the last handle releases the driver's buffers, as the kernel does.
        camera->stopStreaming();
        camera->buffers.clear();
    }
}

int FakeHandle::ioctl(unsigned long request, void* arg) { return camera->handleIoctl(request, arg); }

void* FakeHandle::mmap(std::size_t length, std::int64_t offset, int& error)
{
    std::lock_guard lock(camera->mutex);
    if (camera->lost) {
        error = ENODEV;
        return nullptr;
    }
    // The offset must be an exact multiple of the step and the length may not exceed the buffer; a
    // shorter mapping is accepted.
    const auto index = std::size_t(offset / bufferOffsetStep);
    if (offset % bufferOffsetStep != 0 || index >= camera->buffers.size() ||
        length > std::size_t(camera->buffers[index].bytes.size())) {
        error = EINVAL;
        return nullptr;
    }
    error = 0;
    // This is the buffer's own memory, so a frame copied in by fillOldestQueued is visible through
    // the mapping at once.
    return camera->buffers[index].bytes.data();
}

// Nothing to undo: the memory belongs to the buffer and goes when the camera's buffers are
// cleared.
void FakeHandle::munmap(void*, std::size_t) {}

PollResult FakeHandle::poll(int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(camera->mutex);
    for (;;) {
        // The flag belongs to this handle and is used up here, so a wake sent before poll ends the
        // next call. It is tested first and wins over a lost camera or a waiting frame.
        if (woken) {
            woken = false;
            return PollResult::Woken;
        }
        if (camera->lost)
            return PollResult::Error;
        if (camera->pendingDequeueError || (camera->isStreaming && camera->hasDoneBuffer()))
            return PollResult::Ready;
        auto wakeAt = deadline;
        // Frames are made by the polling thread itself, and only when a queued buffer can take
        // one, so a source frame is not fetched just to be dropped.
        if (camera->frameSource && camera->isStreaming && camera->hasQueuedBuffer()) {
            if (clock::now() >= camera->nextFrameDue) {
                // The next frame is counted from now, not from the missed time: with a period of
                // 40 ms, a poll 100 ms late makes one frame, not a burst.
                camera->nextFrameDue = clock::now() + camera->framePeriod;
                // Runs with the mutex held, so the source must not call camera methods that lock
                // it. An empty result means the device is gone, and the next pass reports Error.
                const std::optional<QByteArray> frame = camera->frameSource();
                if (!frame) {
                    camera->lost = true;
                    camera->changed.notify_all();
                    continue;
                }
                camera->fillOldestQueued(*frame);
                continue;
            }
            wakeAt = std::min(wakeAt, camera->nextFrameDue);
        }
        // Tested after the frame source, so even a zero time-out delivers a frame that is due.
        if (clock::now() >= deadline)
            return PollResult::Timeout;
        // Releases the mutex while waiting, so other threads can queue, push or wake. Every
        // wake-up goes through all the tests again, which makes a spurious one harmless.
        camera->changed.wait_until(lock, wakeAt);
    }
}

void FakeHandle::wake()
{
    // Setting the flag under the mutex keeps it from falling between poll's test and its wait.
    // Polls of other handles are notified too, but find their own flag unset and continue.
    std::lock_guard lock(camera->mutex);
    woken = true;
    camera->changed.notify_all();
}

std::shared_ptr<FakeCamera> FakeDeviceSystem::addCamera(const QByteArray& card, std::vector<FakeFormat> formats)
{
    auto camera = std::make_shared<FakeCamera>(QStringLiteral("/dev/fake%1").arg(cameras.size()), card);
    camera->formats = std::move(formats);
    if (!camera->formats.empty() && !camera->formats.front().sizes.empty()) {
        // The driver's format at power-on: the first it offers.
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.pixelformat = camera->formats.front().fourcc;
        format.fmt.pix.width = std::uint32_t(camera->formats.front().sizes.front().width());
        format.fmt.pix.height = std::uint32_t(camera->formats.front().sizes.front().height());
        // No lock is needed, as no other thread can know this camera yet.
        camera->setFormat(format);
        camera->interval = camera->formats.front().intervals.empty()
                               ? v4l2_fract{1, 30}
                               : camera->formats.front().intervals.front();
    }
    cameras.push_back(camera);
    return camera;
}

std::shared_ptr<FakeCamera> FakeDeviceSystem::addMetadataNode(const QByteArray& card)
{
    auto node = addCamera(card, {});
    // Without the video capture capability, and with no formats, the node is one that a capture
    // enumeration has to skip.
    node->capabilities = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    return node;
}

std::vector<QString> FakeDeviceSystem::listNodes()
{
    std::vector<QString> paths;
    for (const auto& camera : cameras)
        paths.push_back(camera->path);
    return paths;
}

std::unique_ptr<DeviceHandle> FakeDeviceSystem::open(const QString& path, int& error)
{
    for (const auto& camera : cameras) {
        if (camera->path != path)
            continue;
        {
            // The inner block frees the mutex before FakeHandle's constructor locks it again
            // below.
            std::lock_guard lock(camera->mutex);
            if (camera->lost) {
                error = ENOENT;
                return nullptr;
            }
        }
        if (camera->openError) {
            error = camera->openError;
            return nullptr;
        }
        error = 0;
        // The handle shares ownership, so the camera lives on while it is open, even if the device
        // system goes first.
        return std::make_unique<FakeHandle>(camera);
    }
    error = ENOENT;
    return nullptr;
}

QByteArray FakeDeviceSystem::usbDescriptors(const QString& path)
{
    for (const auto& camera : cameras) {
        if (camera->path == path)
            return camera->usbDescriptors;
    }
    return {};
}

}  // namespace corvala::v4l2
