#include "platform/v4l2convert.h"

#include <libv4l-plugin.h>
#include <libv4lconvert.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvala::v4l2 {

namespace {

int handleIoctl(void* handle, int, unsigned long request, void* arg)
{
    const int error = static_cast<DeviceHandle*>(handle)->ioctl(request, arg);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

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
        return width * height * 2;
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

bool libraryConverts(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_RGB565:
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_SBGGR8:
    case V4L2_PIX_FMT_SGBRG8:
    case V4L2_PIX_FMT_SGRBG8:
    case V4L2_PIX_FMT_SRGGB8:
        return true;
    default:
        return false;
    }
}

FrameConverter::FrameConverter(DeviceHandle& handle, const v4l2_pix_format& native) : native(native)
{
    if (native.width == 0 || native.height == 0)
        return;
    if (native.pixelformat == V4L2_PIX_FMT_BGR24) {
        path = Path::CopyBgr;
    } else if (native.pixelformat == V4L2_PIX_FMT_RGB24) {
        path = Path::SwapRgb;
    } else if (libraryConverts(native.pixelformat)) {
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

std::size_t FrameConverter::minimumFrameBytes() const
{
    if (isCompressed(native.pixelformat))
        return 1;
    const std::size_t width = native.width;
    const std::size_t height = native.height;
    if (path == Path::CopyBgr || path == Path::SwapRgb) {
        const std::size_t stride = std::max<std::size_t>(native.bytesperline, width * 3);
        return stride * (height - 1) + width * 3;
    }
    return planarOrPackedSize(native.pixelformat, width, height);
}

bool FrameConverter::convert(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest)
{
    if (path == Path::None || !source || bytesUsed < minimumFrameBytes())
        return false;
    const QSize size(int(native.width), int(native.height));
    if (dest.size() != size || dest.format() != QImage::Format_BGR888)
        dest = QImage(size, QImage::Format_BGR888);
    if (dest.isNull())
        return false;
    if (path == Path::Library)
        return convertWithLibrary(source, bytesUsed, dest);
    return convertPacked(source, bytesUsed, dest);
}

bool FrameConverter::convertPacked(const std::uint8_t* source, std::size_t, QImage& dest) const
{
    const std::size_t width = native.width;
    const std::size_t stride = std::max<std::size_t>(native.bytesperline, width * 3);
    for (int y = 0; y < dest.height(); ++y) {
        const std::uint8_t* in = source + stride * std::size_t(y);
        std::uint8_t* out = dest.scanLine(y);
        if (path == Path::CopyBgr) {
            std::memcpy(out, in, width * 3);
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
    }
    return true;
}

bool FrameConverter::convertWithLibrary(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest)
{
    v4l2_format src{};
    src.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    src.fmt.pix = native;
    v4l2_format out = src;
    out.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    out.fmt.pix.bytesperline = native.width * 3;
    out.fmt.pix.sizeimage = native.width * 3 * native.height;
    const std::size_t packedRow = std::size_t(native.width) * 3;
    // The library writes packed rows; straight into the picture when its rows
    // are packed too, else through one scratch frame.
    const bool direct = std::size_t(dest.bytesPerLine()) == packedRow;
    std::uint8_t* target = nullptr;
    if (direct) {
        target = dest.bits();
    } else {
        scratch.resize(out.fmt.pix.sizeimage);
        target = scratch.data();
    }
    const int written = v4lconvert_convert(library, &src, &out, const_cast<std::uint8_t*>(source), int(bytesUsed),
                                           target, int(out.fmt.pix.sizeimage));
    if (written < int(out.fmt.pix.sizeimage))
        return false;
    if (!direct) {
        for (int y = 0; y < dest.height(); ++y)
            std::memcpy(dest.scanLine(y), scratch.data() + packedRow * std::size_t(y), packedRow);
    }
    return true;
}

}  // namespace corvala::v4l2
