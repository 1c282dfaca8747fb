/*
 * Translates V4L2 pixel formats into DirectShow subtypes and bitmap depths. A subtype is built
 * from the FOURCC code unless DirectShow has a GUID of its own for the format, and an unlisted
 * code still gets a subtype but a depth of 0. The GUID constants are computed at compile time, so
 * other static initialisers can use them.
 */
#include "capture/mediatypes.h"

#include <linux/videodev2.h>

namespace {

// DirectShow's FOURCC subtypes: {fourcc-0000-0010-8000-00AA00389B71}.
constexpr TGUID fourccGuid(std::uint32_t fourcc)
{
    return {fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// The first character goes into the lowest byte, as V4L2 does it: 'Y', 'U', 'Y', '2' gives
// 0x32595559. The casts to an unsigned byte keep a negative char from filling the upper bits.
constexpr std::uint32_t code(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// The uncompressed RGB subtypes differ only in their first field; ARGB32 belongs to another family
// and is written out in full below.
constexpr TGUID rgbGuid(std::uint32_t first)
{
    return {first, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}

}  // namespace

const TGUID MEDIATYPE_Video = fourccGuid(code('v', 'i', 'd', 's'));
const TGUID MEDIATYPE_Interleaved = fourccGuid(code('i', 'a', 'v', 's'));
const TGUID MEDIASUBTYPE_YVU9 = fourccGuid(code('Y', 'V', 'U', '9'));
const TGUID MEDIASUBTYPE_Y411 = fourccGuid(code('Y', '4', '1', '1'));
const TGUID MEDIASUBTYPE_Y41P = fourccGuid(code('Y', '4', '1', 'P'));
const TGUID MEDIASUBTYPE_YUY2 = fourccGuid(code('Y', 'U', 'Y', '2'));
const TGUID MEDIASUBTYPE_YVYU = fourccGuid(code('Y', 'V', 'Y', 'U'));
const TGUID MEDIASUBTYPE_UYVY = fourccGuid(code('U', 'Y', 'V', 'Y'));
const TGUID MEDIASUBTYPE_Y211 = fourccGuid(code('Y', '2', '1', '1'));
const TGUID MEDIASUBTYPE_RGB24 = rgbGuid(0xE436EB7D);
const TGUID MEDIASUBTYPE_RGB32 = rgbGuid(0xE436EB7E);
const TGUID MEDIASUBTYPE_RGB565 = rgbGuid(0xE436EB7B);
const TGUID MEDIASUBTYPE_RGB555 = rgbGuid(0xE436EB7C);
const TGUID MEDIASUBTYPE_ARGB32 = {0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}};

TGUID SubTypeOfPixelFormat(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_BGR24:
        return MEDIASUBTYPE_RGB24;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32:
        return MEDIASUBTYPE_RGB32;
    case V4L2_PIX_FMT_ABGR32:
        return MEDIASUBTYPE_ARGB32;
    case V4L2_PIX_FMT_RGB565:
        return MEDIASUBTYPE_RGB565;
    case V4L2_PIX_FMT_RGB555:
        return MEDIASUBTYPE_RGB555;
    // V4L2 spells this layout "YUYV" and DirectShow "YUY2", so the default branch would build a
    // different GUID.
    case V4L2_PIX_FMT_YUYV:
        return MEDIASUBTYPE_YUY2;
    case V4L2_PIX_FMT_YVU410:
        return MEDIASUBTYPE_YVU9;
    case V4L2_PIX_FMT_Y41P:
        return MEDIASUBTYPE_Y41P;
    default:
        return fourccGuid(fourcc);
    }
}

int BitCountOfPixelFormat(std::uint32_t fourcc)
{
    switch (fourcc) {
    // For the two JPEG formats this is the depth of the decoded picture, as the compressed data
    // has no fixed number of bits per pixel.
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return 24;
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_ABGR32:
    case V4L2_PIX_FMT_RGB32:
        return 32;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_RGB565:
    case V4L2_PIX_FMT_RGB555:
    case V4L2_PIX_FMT_Y41P:
    case V4L2_PIX_FMT_NV16:
    case V4L2_PIX_FMT_NV61:
    case V4L2_PIX_FMT_Y16:
    case V4L2_PIX_FMT_Y16_BE:
    // Samples of 10 or 12 bits are stored in 16-bit words here; the packed form below really takes
    // 10.
    case V4L2_PIX_FMT_Y10:
    case V4L2_PIX_FMT_Y12:
        return 16;
    case V4L2_PIX_FMT_Y10BPACK:
        return 10;
    // Eight bits of brightness plus two colour planes at a quarter of the resolution: 8 + 2 * 8 /
    // 4 = 12.
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21:
        return 12;
    // The colour planes have a sixteenth of the resolution: 8 + 2 * 8 / 16 = 9.
    case V4L2_PIX_FMT_YVU410:
        return 9;
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_SBGGR8:
    case V4L2_PIX_FMT_SGBRG8:
    case V4L2_PIX_FMT_SGRBG8:
    case V4L2_PIX_FMT_SRGGB8:
        return 8;
    default:
        return 0;
    }
}
