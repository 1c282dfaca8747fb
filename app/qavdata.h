#pragma once
// Unit Qavdata: free routines every window uses (version text, registry values,
// text conventions of the database, SQL builders, list fillers).

#include "platform/programversion.h"

#include <QString>
#include <cstdint>

// The program's file version: kind 3 "major.minor.release", kind 4
// "major.minor.release.build", any other kind "major.minor"; empty when the
// program has no version.
QString ProgramVersionText(std::uint8_t kind);
QString ProgramVersionText(std::uint8_t kind, const corvala::FileVersion& version);
