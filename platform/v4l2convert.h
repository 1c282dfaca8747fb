#pragma once
// Turns one frame of a device's native pixel format into the picture the
// preview paints (32-bit, the screen's format) and, on request, the 24-bit
// picture with the bytes blue, green, red. libyuv converts the common camera
// formats; every other format goes through libv4lconvert, created over the
// device interface so that the fake and the virtual camera run the same path.

#include "platform/v4l2device.h"

#include <QImage>

#include <cstdint>
#include <vector>

#include <linux/videodev2.h>

struct v4lconvert_data;

namespace corvala::v4l2 {

class FrameConverter {
public:
    FrameConverter(DeviceHandle& handle, const v4l2_pix_format& native);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    bool canConvert() const { return path != Path::None; }
    const v4l2_pix_format& nativeFormat() const { return native; }

    // Converts one driver buffer of bytesUsed bytes into the display picture
    // (Format_RGB32, the screen's own format, so painting it is a plain
    // copy), (re)allocated when it does not fit. False for a frame too short
    // for its format or one the decoder rejects; display then holds no valid
    // picture.
    bool convertForDisplay(const std::uint8_t* source, std::size_t bytesUsed, QImage& display);
    // The same into a 24-bit B,G,R picture (Format_BGR888).
    bool convert(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest);

private:
    // libyuv where it knows the format (SIMD); libv4lconvert for the rest.
    enum class Path { None, Yuv, Library };
    bool convertWithYuv(const std::uint8_t* source, std::size_t bytesUsed, QImage& display) const;
    bool convertWithLibrary(const std::uint8_t* source, std::size_t bytesUsed, QImage& display);
    std::size_t lumaStride() const;
    std::size_t minimumFrameBytes() const;

    v4l2_pix_format native;
    Path path = Path::None;
    v4lconvert_data* library = nullptr;
    std::vector<std::uint8_t> scratch;
};

// The 24-bit B,G,R picture of a display picture; bgr is reused when it fits
// and nobody else holds it.
void DisplayToBgr(const QImage& display, QImage& bgr);

// Whether libv4lconvert can turn frames of this native format and size into
// B,G,R: the library itself is asked, over a device offering only that.
bool libraryConverts(const v4l2_pix_format& native);

}  // namespace corvala::v4l2
