#include "app/startup.h"

#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"

#include <QCoreApplication>

using namespace corvala;

StartupOutcome RunEarlyStartup(StartupLog& log, SingleInstanceGuard& guard)
{
    if (!log.create()) {
        dialogs().error(QStringLiteral("Cannot create log file!!!"));
        return {false, 0};
    }
    if (!paths::fileExistsNoCase(paths::languageDir(), QStringLiteral("l1.db"))) {
        dialogs().error(QStringLiteral("Data not found!!!"));
        return {false, 1};
    }
    log.add(QStringLiteral("Init OK"));
    if (!guard.acquire())
        return {false, 0};
    QCoreApplication::setApplicationName(kApplicationTitle);
    return {true, 0};
}
