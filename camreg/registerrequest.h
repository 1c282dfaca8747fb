#pragma once
// The 40-byte register request the camera's driver exchanges: a
// kernel-streaming property header of the camera's private property set
// followed by value, address, target and size (32-bit little-endian).

#include <array>
#include <cstdint>

namespace corvala::camreg {

using RequestBytes = std::array<std::uint8_t, 40>;
using GuidBytes = std::array<std::uint8_t, 16>;

// {85D22798-5568-48F9-AE83-2066A70FE27D} in its in-memory (descriptor) layout.
extern const GuidBytes CameraPropertySet;

enum RequestFlags : std::uint32_t { RequestGet = 1, RequestSet = 2 };

// Register space 0x88 addresses the sensor bridge (target 0); every other
// space goes to target 4.
constexpr int BridgeSpace = 136;

struct RegisterRequest {
    std::uint32_t flags = 0;
    std::uint32_t value = 0;
    std::uint32_t address = 0;
    std::uint32_t target = 0;
    std::uint32_t size = 0;

    static RegisterRequest write(int address, int value, int size, int space);
    static RegisterRequest read(int address, int size, int space);

    RequestBytes bytes() const;
    // The value field as the driver answered it in the bytes.
    static std::uint32_t valueOf(const RequestBytes& bytes);
};

}  // namespace corvala::camreg
