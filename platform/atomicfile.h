#pragma once
// Safe updates of small settings files (the registry files, ini files): a
// writer takes the folder's update lock, reads the file again, changes it and
// replaces it in one rename, so readers never see half a file and two writers
// never lose each other's values.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace corvala {

// What identifies one version of a file on disk; a rename-replaced file always
// gets a new inode, so an equal stamp means the cached contents are current.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    static FileStamp of(const QString& path);
    bool operator==(const FileStamp&) const = default;
};

struct FileRead {
    int error = 0;  // errno; ENOENT when the file does not exist
    QByteArray contents;
};

FileRead readWholeFile(const QString& path);

// Writes all of `data` to an open file, going on after interrupted writes.
// 0 or the errno of the failing write.
int writeAll(int fd, const QByteArray& data);

// Writes `contents` to a temporary file beside `path`, flushes it and renames
// it over `path`. Returns 0 or the errno of the failing step; on failure the
// previous file is untouched.
int writeFileAtomically(const QString& path, const QByteArray& contents);

// Removes the temporary files that writes of `path` which never finished (the
// process killed between writing and renaming) left beside it. Taken under
// the folder's update lock, so no write in progress loses its file.
void removeStaleTemporaryFiles(const QString& path);

// 0 when `path` can be written now (its folder exists and is writable), else
// the errno a write would fail with. Honours the injected fault below.
int probeWritable(const QString& path);

// Holds the exclusive update lock of the file's folder for a read-modify-write.
// Locking is advisory (flock on the folder): every writer of this program
// takes it; readers do not need it because the file is replaced atomically.
class FileUpdateLock {
public:
    explicit FileUpdateLock(const QString& filePath);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

private:
    int fd = -1;
};

// Tests cannot take write rights away from root, so a fault can be injected:
// the hook answers an errno (0 = no fault) for every path about to be written.
using WriteFaultHook = std::function<int(const QString& path)>;
void setWriteFaultHook(WriteFaultHook hook);

// Makes every write to a path containing `pathPart` (all paths when empty)
// fail with `error` for the lifetime of the scope.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(int error, QString pathPart = {});
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// The system's text for an errno.
QString systemErrorText(int error);

}  // namespace corvala
