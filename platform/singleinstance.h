#pragma once
// One running instance per user: a lock file named after the program in the
// user's runtime folder. The lock goes when the process ends, however it ends.

#include <QString>
#include <memory>

class QLockFile;

namespace corvala {

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this process now holds the lock; false when another does.
    bool acquire();
    // Gives the lock up again (a start that stops before its first window).
    void release();
    QString lockPath() const;

private:
    QString name;
    std::unique_ptr<QLockFile> lock;
};

}  // namespace corvala
