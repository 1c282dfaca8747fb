#pragma once
// Shared test fixtures. Every test case starts with a fresh, empty program
// folder ($CORVALAFLEXO_HOME), registry folder ($CORVALAFLEXO_REGISTRY),
// runtime folder and current folder, removed after the case.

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

// Writes a file (creating its folders); returns its path.
QString writeFile(const QString& path, const QByteArray& contents);
QByteArray readFile(const QString& path);

// Copies the generated language database into the test's program folder.
void installLanguageDatabase();

}  // namespace corvala::test
