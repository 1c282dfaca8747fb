#pragma once
// Shared test fixtures. Every test case starts with a fresh, empty program
// folder ($CORVALAFLEXO_HOME), registry folder ($CORVALAFLEXO_REGISTRY),
// runtime folder and current folder, removed after the case.

#include <QList>
#include <QString>

namespace corvala::test {

// The current test case's temporary program folder.
QString homeDir();
// The current test case's registry folder.
QString registryDir();
// A fresh temporary folder inside the test's scratch area.
QString scratchDir(const QString& name);
// The source tree (for fixture files in tests/).
QString sourceDir();
// The build's program folder (the generated Language/l1.db among others).
QString builtProgramDir();

// One item the build lays into its program folder, relative to the folder.
struct ProgramFolderItem {
    enum class Kind { Program, File, Folder };
    Kind kind;
    QString path;
};
// What the build lays into its program folder, from the list it writes
// beside it; empty when the list is missing.
QList<ProgramFolderItem> builtProgramFolderItems();
// Copies into `to` the program folder as the build lays it out, taking the
// build's items from `from` but never what a run of the program left there
// (its database, logs, registry, pictures, Flex.ini). Without the program
// files: they run from the build.
void copyBuiltProgramFolder(const QString& to, const QString& from = builtProgramDir());

// Writes a file (creating its folders); returns its path.
QString writeFile(const QString& path, const QByteArray& contents);
QByteArray readFile(const QString& path);

// Copies the generated language database into the test's program folder.
void installLanguageDatabase();

}  // namespace corvala::test
