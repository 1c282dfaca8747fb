/*
 * Keeps only the path; each call opens its own QFile, which closes on return.
 */
#include "platform/startuplog.h"

#include "platform/programpaths.h"

#include <QDir>
#include <QFile>

namespace corvala {

StartupLog::StartupLog() : filePath(QDir(paths::programDir()).filePath(QStringLiteral("log.txt"))) {}

StartupLog::StartupLog(QString path) : filePath(std::move(path)) {}

bool StartupLog::create()
{
    QFile file(filePath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void StartupLog::add(const QString& line) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8());
    file.write("\n");
}

// The log is built at the first call, so the program folder is looked up only then.
StartupLog& startupLog()
{
    static StartupLog log;
    return log;
}

}  // namespace corvala
