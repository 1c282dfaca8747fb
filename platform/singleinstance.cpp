#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace corvala {

SingleInstanceGuard::SingleInstanceGuard(const QString& instanceName) : name(instanceName) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::lockPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstanceGuard::acquire()
{
    if (lock && lock->isLocked())
        return true;
    lock = std::make_unique<QLockFile>(lockPath());
    // Stale time 0: a lock left by a crashed process is recognised by its
    // dead owner's pid, never by age.
    lock->setStaleLockTime(0);
    return lock->tryLock(0);
}

void SingleInstanceGuard::release()
{
    lock.reset();
}

}  // namespace corvala
