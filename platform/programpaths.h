#pragma once
// Where the program finds its files. The program folder is the executable's
// folder, or $CORVALAFLEXO_HOME when set; Flex.ini and Lookup.ini live in the
// current folder at start. Read on every call, so tests can move them.

#include <QString>
#include <QStringList>

namespace corvala::paths {

QString programDir();
QString currentDir();

QString languageDir();  // "Language"
QString dataDir();      // "data"
QString imageDir();     // "Img"
QString logDir();       // "Log"
QString helpDir();      // "Help"

// The folders the program writes into and makes itself when they are missing
// (archive and copy tools drop empty folders): "data", "Log" and "Img".
QStringList ownedFolders();
// Makes every owned folder that is missing; the first that cannot be made (a
// read-only place, a file in its way), empty when all are there.
QString makeOwnedFolders();
// What the user is told about a folder that cannot be made.
QString folderNotMadeText(const QString& folder);

// A path of the system written with "\" as separators, in this platform's form.
QString fromWindowsPath(const QString& path);

// The file `name` in `folder` as it is spelt on disk, found without regard to
// case (files the user or the installation supplies). When there is none, the
// path with the name as given.
QString findFileNoCase(const QString& folder, const QString& name);
bool fileExistsNoCase(const QString& folder, const QString& name);

}  // namespace corvala::paths
