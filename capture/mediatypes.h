#pragma once
// Format identifiers as the capture control's records carry them: DirectShow
// media types and subtypes, derived from the V4L2 pixel formats so that a
// stored format text means the same on every machine.

#include <QString>

#include <array>
#include <cstdint>

struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::array<std::uint8_t, 8> D4{};

    friend bool operator==(const TGUID&, const TGUID&) = default;
    bool isNull() const { return *this == TGUID{}; }
};

extern const TGUID MEDIATYPE_Video;
extern const TGUID MEDIATYPE_Interleaved;
extern const TGUID MEDIASUBTYPE_YVU9;
extern const TGUID MEDIASUBTYPE_Y411;
extern const TGUID MEDIASUBTYPE_Y41P;
extern const TGUID MEDIASUBTYPE_YUY2;
extern const TGUID MEDIASUBTYPE_YVYU;
extern const TGUID MEDIASUBTYPE_UYVY;
extern const TGUID MEDIASUBTYPE_Y211;
extern const TGUID MEDIASUBTYPE_RGB24;
extern const TGUID MEDIASUBTYPE_RGB32;
extern const TGUID MEDIASUBTYPE_RGB565;
extern const TGUID MEDIASUBTYPE_RGB555;
extern const TGUID MEDIASUBTYPE_ARGB32;

// The DirectShow subtype of a V4L2 pixel format: the RGB subtypes for the
// byte orders DirectShow calls RGB (blue first), else the FOURCC subtype.
TGUID SubTypeOfPixelFormat(std::uint32_t fourcc);
// Bits per pixel as a bitmap header gives them; 0 when unknown.
int BitCountOfPixelFormat(std::uint32_t fourcc);
