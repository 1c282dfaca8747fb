/*
 * Converts camera frames to a 32-bit picture and, from that, to a packed B,G,R one. The
 * constructor picks the path once from the native format: libyuv for the formats listed here,
 * libv4lconvert for others after a probe against a made-up device has shown that it can convert
 * them. Each frame's length is checked against a minimum for its format before conversion, since
 * the raw conversions go by stride and height alone. libv4lconvert reaches the device through a
 * table of callbacks over DeviceHandle, not through a file descriptor.
 */
#include "platform/v4l2convert.h"

#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvala::v4l2 {

namespace {

// DeviceHandle::ioctl returns the error number itself, while the library expects the system call's
// form: -1 with the number in errno. The descriptor argument is ignored because the converter is
// created with -1.
int handleIoctl(void* handle, int, unsigned long request, void* arg)
{
    const int error = static_cast<DeviceHandle*>(handle)->ioctl(request, arg);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

// Frames are handed to the converter in memory, so a read through the device is refused.
ssize_t noTransfer(void*, int, void*, size_t)
{
    errno = EINVAL;
    return -1;
}

ssize_t noWrite(void*, int, const void*, size_t)
{
    errno = EINVAL;
    return -1;
}

const libv4l_dev_ops handleOps = {
    nullptr, nullptr, handleIoctl, noTransfer, noWrite, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

bool isCompressed(std::uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG; }

// Bytes of one uncompressed frame of the formats the library decodes.
std::size_t planarOrPackedSize(std::uint32_t fourcc, std::size_t width, std::size_t height)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21:
        return width * height * 3 / 2;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_RGB565:
    case V4L2_PIX_FMT_NV16:
    case V4L2_PIX_FMT_NV61:
    case V4L2_PIX_FMT_Y16:
    case V4L2_PIX_FMT_Y16_BE:
    case V4L2_PIX_FMT_Y10:
    case V4L2_PIX_FMT_Y12:
        return width * height * 2;
    case V4L2_PIX_FMT_Y10BPACK:
        // Ten bits a pixel, rounded up to whole bytes: 3 by 1 pixels are 30 bits, and (30 + 7) / 8
        // gives 4 bytes.
        return (width * height * 10 + 7) / 8;
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_RGB32:
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_ABGR32:
        return width * height * 4;
    default:
        return width * height;
    }
}

}  // namespace

namespace {

// A device that offers exactly one format at one size, so that asking the
// library for B,G,R at that size tells whether it converts that format. It
// touches no real device.
struct OneFormatDevice {
    v4l2_pix_format native;
};

// Answers just the queries that describe a device and its format. Other requests, and list entries
// past index 0, fail with EINVAL, which is how V4L2 marks the end of a list.
int oneFormatIoctl(void* device, int, unsigned long request, void* arg)
{
    const v4l2_pix_format& native = static_cast<OneFormatDevice*>(device)->native;
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto& caps = *static_cast<v4l2_capability*>(arg);
        caps = {};
        caps.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
        caps.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto& desc = *static_cast<v4l2_fmtdesc*>(arg);
        if (desc.index != 0 || desc.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            break;
        desc.pixelformat = native.pixelformat;
        desc.flags = isCompressed(native.pixelformat) ? V4L2_FMT_FLAG_COMPRESSED : 0;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto& size = *static_cast<v4l2_frmsizeenum*>(arg);
        if (size.index != 0 || size.pixel_format != native.pixelformat)
            break;
        size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size.discrete = {native.width, native.height};
        return 0;
    }
    case VIDIOC_G_FMT:
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
        auto& format = *static_cast<v4l2_format*>(arg);
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            break;
        // Whatever was asked for, the answer is the native format, as a V4L2 driver may adjust a
        // request. This leaves the library no other source to choose.
        format.fmt.pix = native;
        return 0;
    }
    default:
        break;
    }
    errno = EINVAL;
    return -1;
}

const libv4l_dev_ops oneFormatOps = {
    nullptr, nullptr, oneFormatIoctl, noTransfer, noWrite, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

bool libraryConverts(const v4l2_pix_format& native)
{
    OneFormatDevice device{native};
    v4lconvert_data* probe = v4lconvert_create_with_dev_ops(-1, &device, &oneFormatOps);
    if (!probe)
        return false;
    v4l2_format wanted{};
    wanted.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    wanted.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    wanted.fmt.pix.width = native.width;
    wanted.fmt.pix.height = native.height;
    v4l2_format source{};
    // A return of 0 is not enough: the call may adjust the wanted format, so both the result and
    // the chosen source are compared with what was asked.
    const bool converts = v4lconvert_try_format(probe, &wanted, &source) == 0 &&
                          wanted.fmt.pix.pixelformat == V4L2_PIX_FMT_BGR24 &&
                          source.fmt.pix.pixelformat == native.pixelformat;
    v4lconvert_destroy(probe);
    return converts;
}

namespace {

// Bytes per pixel of the packed formats libyuv turns into the display picture.
int packedBytesPerPixel(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_RGB24:
        return 3;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_RGB565:
        return 2;
    case V4L2_PIX_FMT_GREY:
        return 1;
    default:
        // Zero means no packed format of this list. lumaStride() raises it to 1 for the planar
        // formats, whose first plane has one byte per pixel.
        return 0;
    }
}

bool isPlanar(std::uint32_t fourcc)
{
    return fourcc == V4L2_PIX_FMT_YUV420 || fourcc == V4L2_PIX_FMT_YVU420 || fourcc == V4L2_PIX_FMT_NV12 ||
           fourcc == V4L2_PIX_FMT_NV21;
}

bool yuvConverts(std::uint32_t fourcc)
{
    return packedBytesPerPixel(fourcc) > 0 || isPlanar(fourcc) || fourcc == V4L2_PIX_FMT_MJPEG ||
           fourcc == V4L2_PIX_FMT_JPEG;
}

bool fits(const QImage& image, QSize size, QImage::Format format)
{
    return image.size() == size && image.format() == format;
}

}  // namespace

void DisplayToBgr(const QImage& display, QImage& bgr)
{
    // A shared bgr is replaced, not written to: bits() would first copy pixels that are about to
    // be overwritten.
    if (!fits(bgr, display.size(), QImage::Format_BGR888) || !bgr.isDetached())
        bgr = QImage(display.size(), QImage::Format_BGR888);
    // libyuv's "ARGB" is the bytes B,G,R,A and its "RGB24" the bytes B,G,R.
    libyuv::ARGBToRGB24(display.constBits(), int(display.bytesPerLine()), bgr.bits(), int(bgr.bytesPerLine()),
                        display.width(), display.height());
}

// The path stays None, and each conversion then returns false, when a dimension is zero, neither
// library takes the format or the converter cannot be created. The library is given a pointer to
// handle, so handle must outlive this object.
FrameConverter::FrameConverter(DeviceHandle& handle, const v4l2_pix_format& native) : native(native)
{
    // minimumFrameBytes() computes height - 1 in unsigned arithmetic, which would wrap for a
    // height of 0.
    if (native.width == 0 || native.height == 0)
        return;
    if (yuvConverts(native.pixelformat)) {
        path = Path::Yuv;
    } else if (libraryConverts(native)) {
        library = v4lconvert_create_with_dev_ops(-1, &handle, &handleOps);
        if (library)
            path = Path::Library;
    }
}

FrameConverter::~FrameConverter()
{
    if (library)
        v4lconvert_destroy(library);
}

// Bytes from one row to the next. The driver's bytesperline may include padding; a value that is
// zero or too small is raised to the row's own width, so YUYV at 640 pixels gives at least 1280.
std::size_t FrameConverter::lumaStride() const
{
    const std::size_t pixelBytes = std::max(packedBytesPerPixel(native.pixelformat), 1);
    return std::max<std::size_t>(native.bytesperline, std::size_t(native.width) * pixelBytes);
}

std::size_t FrameConverter::minimumFrameBytes() const
{
    // A compressed frame's length varies with its content, so only an empty one is turned away
    // here and the decoder judges the rest.
    if (isCompressed(native.pixelformat))
        return 1;
    const std::size_t width = native.width;
    const std::size_t height = native.height;
    if (path == Path::Library)
        return planarOrPackedSize(native.pixelformat, width, height);
    const std::size_t stride = lumaStride();
    // The last row may lack its padding: YUYV at 640x480 with a stride of 1312 needs 1312 * 479 +
    // 1280 = 629728 bytes.
    if (!isPlanar(native.pixelformat))
        return stride * (height - 1) + width * std::size_t(packedBytesPerPixel(native.pixelformat));
    // Odd heights and strides round up for chroma: 5x3 with a stride of 5 needs 15 bytes of luma
    // and 3 * 2 * 2 = 12 of chroma, 27 in all.
    const std::size_t chromaRows = (height + 1) / 2;
    return stride * height + ((stride + 1) / 2) * 2 * chromaRows;
}

bool FrameConverter::convertForDisplay(const std::uint8_t* source, std::size_t bytesUsed, QImage& display)
{
    if (path == Path::None || !source || bytesUsed < minimumFrameBytes())
        return false;
    const QSize size(int(native.width), int(native.height));
    if (!fits(display, size, QImage::Format_RGB32))
        display = QImage(size, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null picture.
    if (display.isNull())
        return false;
    if (path == Path::Library)
        return convertWithLibrary(source, bytesUsed, display);
    return convertWithYuv(source, bytesUsed, display);
}

// Goes through a temporary 32-bit picture, so a format needs only its one conversion to display.
// dest stays untouched when that step fails.
bool FrameConverter::convert(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest)
{
    QImage display;
    if (!convertForDisplay(source, bytesUsed, display))
        return false;
    DisplayToBgr(display, dest);
    return true;
}

// Expects convertForDisplay() to have checked bytesUsed and sized display. Packed and compressed
// formats return from the first switch; the planar ones go on to the chroma pointers. The libyuv
// calls return 0 on success.
bool FrameConverter::convertWithYuv(const std::uint8_t* source, std::size_t bytesUsed, QImage& display) const
{
    const int width = int(native.width);
    const int height = int(native.height);
    const int stride = int(lumaStride());
    std::uint8_t* out = display.bits();
    const int outStride = int(display.bytesPerLine());
    switch (native.pixelformat) {
    // The names run opposite ways: V4L2's BGR24 is libyuv's RGB24 (bytes B,G,R), and V4L2's RGB24
    // is libyuv's RAW (bytes R,G,B).
    case V4L2_PIX_FMT_BGR24:
        return libyuv::RGB24ToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_RGB24:
        return libyuv::RAWToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_YUYV:
        return libyuv::YUY2ToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_UYVY:
        return libyuv::UYVYToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_RGB565:
        return libyuv::RGB565ToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_GREY:
        return libyuv::J400ToARGB(source, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return libyuv::MJPGToARGB(source, bytesUsed, out, outStride, width, height, width, height) == 0;
    default:
        break;
    }
    // The planes follow each other without a gap. At 640x480 with a stride of 640, chroma starts
    // at 307200 and the second chroma plane at 307200 + 320 * 240 = 384000.
    const std::uint8_t* chroma = source + std::size_t(stride) * std::size_t(height);
    const int chromaStride = (stride + 1) / 2;
    const std::uint8_t* secondChroma = chroma + std::size_t(chromaStride) * std::size_t((height + 1) / 2);
    switch (native.pixelformat) {
    case V4L2_PIX_FMT_YUV420:
        return libyuv::I420ToARGB(source, stride, chroma, chromaStride, secondChroma, chromaStride, out, outStride,
                                  width, height) == 0;
    case V4L2_PIX_FMT_YVU420:
        // YVU420 stores V before U while I420ToARGB takes U first, so the two planes are passed in
        // swapped order.
        return libyuv::I420ToARGB(source, stride, secondChroma, chromaStride, chroma, chromaStride, out, outStride,
                                  width, height) == 0;
    case V4L2_PIX_FMT_NV12:
        // U and V alternate in a single plane, so its rows are as long as the luma rows and
        // secondChroma is not used.
        return libyuv::NV12ToARGB(source, stride, chroma, stride, out, outStride, width, height) == 0;
    case V4L2_PIX_FMT_NV21:
        return libyuv::NV21ToARGB(source, stride, chroma, stride, out, outStride, width, height) == 0;
    default:
        return false;
    }
}

// Works in two steps: libv4lconvert writes B,G,R without row padding into scratch, then libyuv
// widens it into display. At 640x480 scratch holds 1920 * 480 = 921600 bytes.
bool FrameConverter::convertWithLibrary(const std::uint8_t* source, std::size_t bytesUsed, QImage& display)
{
    v4l2_format src{};
    src.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    src.fmt.pix = native;
    v4l2_format out = src;
    out.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    out.fmt.pix.bytesperline = native.width * 3;
    out.fmt.pix.sizeimage = native.width * 3 * native.height;
    // The buffer is a member, so later frames reuse its memory.
    scratch.resize(out.fmt.pix.sizeimage);
    const int written = v4lconvert_convert(library, &src, &out, const_cast<std::uint8_t*>(source), int(bytesUsed),
                                           scratch.data(), int(out.fmt.pix.sizeimage));
    // The cast keeps the comparison signed: a failure's -1 counts as short, just like an
    // incomplete picture.
    if (written < int(out.fmt.pix.sizeimage))
        return false;
    return libyuv::RGB24ToARGB(scratch.data(), int(out.fmt.pix.bytesperline), display.bits(),
                               int(display.bytesPerLine()), display.width(), display.height()) == 0;
}

}  // namespace corvala::v4l2
