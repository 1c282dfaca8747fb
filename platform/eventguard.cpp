#include "platform/eventguard.h"

#include "platform/dialogs.h"

namespace corvala {

void reportUnhandledException(const QString& what)
{
    // Showing the box must not throw again out of a handler boundary.
    try {
        dialogs().error(what.isEmpty() ? QStringLiteral("Unknown exception") : what);
    } catch (...) {
    }
}

}  // namespace corvala
