/*
 * Finds the desktop and the system-wide menu folder, and clears the old camera's leftovers from
 * them. An OldCameraTidyUp must be constructed before the installer starts, because it records
 * then whether the program group exists; afterInstaller goes by that record and afterwards looks
 * at the disk afresh.
 */
#include "setup/oldcameratidyup.h"

#include "platform/programpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvala::setup {

namespace {

QString existingFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() ? QDir(path).absolutePath() : QString();
}

// The applications folders after the user's own are the system-wide ones.
QString commonApplicationsFolder()
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        // The first existing folder other than the user's own wins, in the order Qt lists them.
        if (folder != own && QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

bool folderExists(const QString& parent, const QString& name)
{
    return !parent.isEmpty() && QFileInfo(paths::findFileNoCase(parent, name)).isDir();
}

}  // namespace

QString GetSpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY:
        return existingFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    case CSIDL_COMMON_PROGRAMS:
        return existingFolder(commonApplicationsFolder());
    default:
        return {};
    }
}

OldCameraTidyUp::OldCameraTidyUp(const QString& programGroupsFolder, const QString& desktopFolder)
    : programGroups(programGroupsFolder),
      desktop(desktopFolder),
      groupExisted(folderExists(programGroupsFolder, kOldCameraGroup))
{
}

void OldCameraTidyUp::afterInstaller() const
{
    if (groupExisted)
        return;
    // An empty desktop path means the folder was not found, so the link is left out and the group
    // is still handled.
    if (!desktop.isEmpty()) {
        const QString link = paths::findFileNoCase(desktop, kOldCameraDesktopLink);
        if (QFileInfo(link).isFile())
            QFile::remove(link);
    }
    // rmdir refuses a folder that still has entries, which keeps a filled group in place.
    if (folderExists(programGroups, kOldCameraGroup))
        QDir().rmdir(paths::findFileNoCase(programGroups, kOldCameraGroup));
}

}  // namespace corvala::setup
