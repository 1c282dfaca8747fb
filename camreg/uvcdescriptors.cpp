/*
 * Walks length-prefixed USB descriptors once, front to back, remembering whether the latest
 * interface descriptor opened a video control interface. Only inside such an interface are
 * extension units matched by GUID and their unit ids collected.
 */
#include "camreg/uvcdescriptors.h"

#include <algorithm>

namespace corvala::camreg {

namespace {

constexpr std::uint8_t interfaceDescriptor = 0x04;
constexpr std::uint8_t classSpecificInterface = 0x24;
constexpr std::uint8_t videoClass = 0x0E;
constexpr std::uint8_t videoControlSubclass = 0x01;
constexpr std::uint8_t extensionUnitSubtype = 0x06;
// Long enough that the 16 GUID bytes compared from offset 4 (4 + 16 = 20) stay inside the
// descriptor.
constexpr std::size_t extensionUnitMinimumLength = 24;

}  // namespace

std::vector<std::uint8_t> findExtensionUnits(const QByteArray& descriptors, const GuidBytes& guid)
{
    std::vector<std::uint8_t> units;
    const auto* d = reinterpret_cast<const std::uint8_t*>(descriptors.constData());
    const std::size_t size = std::size_t(descriptors.size());
    bool inVideoControl = false;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = d[at];
        // A length of 0 would keep the walk on the same byte forever, and 1 would not cover the
        // type byte.
        if (length < 2 || at + length > size)
            break;
        const std::uint8_t type = d[at + 1];
        if (type == interfaceDescriptor && length >= 7)
            inVideoControl = d[at + 5] == videoClass && d[at + 6] == videoControlSubclass;
        else if (inVideoControl && type == classSpecificInterface && length >= extensionUnitMinimumLength &&
                 d[at + 2] == extensionUnitSubtype && std::equal(guid.begin(), guid.end(), d + at + 4))
            units.push_back(d[at + 3]);
        at += length;
    }
    return units;
}

}  // namespace corvala::camreg
