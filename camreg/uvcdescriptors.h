#pragma once
// Finds the UVC extension units of a USB camera in its raw configuration
// descriptors (as sysfs gives them), by the unit's GUID.

#include "camreg/registerrequest.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace corvala::camreg {

// The unit ids of every extension unit with this GUID, in descriptor order.
// Malformed or truncated descriptors end the walk; they never read past it.
std::vector<std::uint8_t> findExtensionUnits(const QByteArray& descriptors, const GuidBytes& guid);

}  // namespace corvala::camreg
