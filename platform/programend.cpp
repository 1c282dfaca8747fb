#include "platform/programend.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace corvala {

namespace {
bool gEndRequested = false;
}

void requestProgramEnd()
{
    gEndRequested = true;
    // Queued, so a request made before the event loop runs still ends it when
    // it starts, and a request from inside a handler lets the handler finish.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool programEndRequested()
{
    return gEndRequested;
}

void resetProgramEndRequest()
{
    gEndRequested = false;
}

}  // namespace corvala
