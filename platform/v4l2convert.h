#pragma once
// Turns one frame of a device's native pixel format into a 24-bit picture
// with the bytes blue, green, red. Packed B,G,R and R,G,B frames are copied;
// every other format goes through libv4lconvert, created over the device
// interface so that the fake and the virtual camera run the same path.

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

    // Converts one driver buffer of bytesUsed bytes into dest, which is
    // (re)allocated as Format_BGR888 of the native size when it does not fit.
    // False for a frame too short for its format or one the decoder rejects;
    // dest then holds no valid picture.
    bool convert(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest);

private:
    enum class Path { None, CopyBgr, SwapRgb, Library };
    bool convertPacked(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest) const;
    bool convertWithLibrary(const std::uint8_t* source, std::size_t bytesUsed, QImage& dest);
    std::size_t minimumFrameBytes() const;

    v4l2_pix_format native;
    Path path = Path::None;
    v4lconvert_data* library = nullptr;
    std::vector<std::uint8_t> scratch;
};

// Whether libv4lconvert can turn this native format into B,G,R.
bool libraryConverts(std::uint32_t fourcc);

}  // namespace corvala::v4l2
