/*
 * Works out the program's folders and finds files in them whatever the case of their names. Every
 * fixed subfolder hangs off programDir, which is worked out anew on each call. makeOwnedFolders
 * creates the folders listed by ownedFolders, and folderNotMadeText words the message for one that
 * failed.
 */
#include "platform/programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvala::paths {

namespace {
QString subFolder(const char* name)
{
    return QDir(programDir()).filePath(QString::fromLatin1(name));
}
}  // namespace

QString programDir()
{
    const QString home = qEnvironmentVariable("CORVALAFLEXO_HOME");
    // A relative setting is resolved against the current folder.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot name the folder, so the link to the running
    // executable is followed and its last part dropped: "/opt/app/prog" gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString currentDir()
{
    return QDir::currentPath();
}

QString languageDir() { return subFolder("Language"); }
QString dataDir() { return subFolder("data"); }
QString imageDir() { return subFolder("Img"); }
QString logDir() { return subFolder("Log"); }
QString helpDir() { return subFolder("Help"); }

QStringList ownedFolders()
{
    return {dataDir(), logDir(), imageDir()};
}

// Returns the first folder that could not be made, leaving later ones untried, or an empty text on
// success. Existing folders count as made.
QString makeOwnedFolders()
{
    for (const QString& folder : ownedFolders()) {
        if (!QDir().mkpath(folder))
            return folder;
    }
    return {};
}

QString folderNotMadeText(const QString& folder)
{
    return QStringLiteral("I/O error: the folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
}

QString fromWindowsPath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact match wins over entries that differ only in case.
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // Without a match the name comes back as given, so a caller can create the file there; the
    // result does not prove it exists.
    return dir.filePath(name);
}

bool fileExistsNoCase(const QString& folder, const QString& name)
{
    return QFileInfo::exists(findFileNoCase(folder, name));
}

}  // namespace corvala::paths
