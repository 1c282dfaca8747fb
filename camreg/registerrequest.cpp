/*
 * Turns a register access into the byte block the driver takes and picks the answer out again. The
 * write and read factories fill the plain fields, bytes() lays them out behind the property set's
 * GUID, and valueOf() reads the value field back once a transport has had the block answered in
 * place. Byte order is handled by shifts, so the layout does not depend on the host.
 */
#include "camreg/registerrequest.h"

#include <algorithm>

namespace corvala::camreg {

const GuidBytes CameraPropertySet = {0x98, 0x27, 0xD2, 0x85, 0x68, 0x55, 0xF9, 0x48,
                                     0xAE, 0x83, 0x20, 0x66, 0xA7, 0x0F, 0xE2, 0x7D};

namespace {

// The GUID fills bytes 0 to 15; six fields of four bytes follow and end exactly at 40.
constexpr std::size_t propertyIdOffset = 16;
constexpr std::size_t flagsOffset = 20;
constexpr std::size_t valueOffset = 24;
constexpr std::size_t addressOffset = 28;
constexpr std::size_t targetOffset = 32;
constexpr std::size_t sizeOffset = 36;

// Lowest byte first: 0x1234 is stored as 34 12 00 00. The caller keeps offset + 4 within the
// block.
void put(RequestBytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t targetOf(int space) { return space == BridgeSpace ? 0u : 4u; }

}  // namespace

// Negative arguments wrap to unsigned, so a value of -1 goes out as 0xFFFFFFFF.
RegisterRequest RegisterRequest::write(int address, int value, int size, int space)
{
    return {RequestSet, std::uint32_t(value), std::uint32_t(address), targetOf(space), std::uint32_t(size)};
}

RegisterRequest RegisterRequest::read(int address, int size, int space)
{
    // The value field goes out as 0: a process address has no meaning to the
    // driver and does not fit the field on a 64-bit system.
    return {RequestGet, 0, std::uint32_t(address), targetOf(space), std::uint32_t(size)};
}

RequestBytes RegisterRequest::bytes() const
{
    RequestBytes bytes{};
    std::copy(CameraPropertySet.begin(), CameraPropertySet.end(), bytes.begin());
    put(bytes, propertyIdOffset, 0);
    put(bytes, flagsOffset, flags);
    put(bytes, valueOffset, value);
    put(bytes, addressOffset, address);
    put(bytes, targetOffset, target);
    put(bytes, sizeOffset, size);
    return bytes;
}

std::uint32_t RegisterRequest::valueOf(const RequestBytes& bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes[valueOffset + i]) << (8 * i);
    return value;
}

}  // namespace corvala::camreg
