/*
 * Fills a FileVersion from the build's version macros and marks it as present.
 */
#include "platform/programversion.h"

#include "corvala_version.h"

namespace corvala {

FileVersion programFileVersion()
{
    return FileVersion{CORVALA_VERSION_MAJOR, CORVALA_VERSION_MINOR, CORVALA_VERSION_RELEASE,
                       CORVALA_VERSION_BUILD, true};
}

}  // namespace corvala
