#pragma once
// Small shell scripts that stand in for programs started by the code under
// test: they note how they were started and can wait for a signal file.

#include "tests/support/testenv.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvala::test {

// A path as one shell word.
inline QByteArray shellQuoted(const QString& path)
{
    return "'" + QFile::encodeName(path).replace("'", "'\\''") + "'";
}

// An executable script at `path` running `body`.
inline QString writeShellScript(const QString& path, const QByteArray& body)
{
    writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Shell lines that wait until `path` exists (at most half a minute, so a
// failed test leaves no script behind for long).
inline QByteArray shellWaitForFile(const QString& path)
{
    return "i=0; while [ ! -e " + shellQuoted(path) + " ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n";
}

}  // namespace corvala::test
