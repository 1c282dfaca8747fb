/*
 * Changes the whole process's current folder first, because the installer is then looked up
 * relative to it, and blocks the caller until the started process ends.
 */
#include "setup/driverlauncher.h"

#include "platform/processspawn.h"
#include "platform/programpaths.h"

#include <QDir>
#include <QFileInfo>

namespace corvala::setup {

bool InstallQM130Drivers()
{
    QDir::setCurrent(paths::findFileNoCase(QDir::currentPath(), kDriverFolder));

    const QString installer = paths::findFileNoCase(QDir::currentPath(), kDriverPackageInstaller);
    if (!QFileInfo(installer).isFile())
        return false;
    // Started by absolute path, so the start does not hinge on the current folder.
    const SpawnResult started = spawnProgram(QFileInfo(installer).absoluteFilePath(), kDriverPackageInstaller);
    if (!started.started())
        return false;
    waitForProcessEnd(started.pid);
    return true;
}

}  // namespace corvala::setup
