/*
 * Reads whole files and replaces them through POSIX calls, giving errors back as errno values with
 * 0 for success. A write goes to a temporary file beside the target and is renamed over it, so a
 * reader sees the old contents or the complete new ones. writeFileAtomically takes no lock itself;
 * an update that reads, changes and writes needs a FileUpdateLock around it to keep out others
 * using the same lock. A shared hook can make the probe or the write fail before the file is
 * touched.
 */
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvala {

namespace {

std::mutex gHookMutex;
WriteFaultHook gHook;

int injectedFault(const QString& path)
{
    std::lock_guard lock(gHookMutex);
    // The hook runs with the mutex held, so it must not call setWriteFaultHook, which would lock
    // the same mutex again.
    return gHook ? gHook(path) : 0;
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

int writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
        // remaining 6. A call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

FileStamp FileStamp::of(const QString& path)
{
    struct stat st {};
    FileStamp stamp;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    // Both times are folded into nanoseconds, so two changes within one second can still differ.
    stamp.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

FileRead readWholeFile(const QString& path)
{
    FileRead result;
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            // What was read before the error is dropped, so a failed read never passes for a
            // shorter file.
            result.contents.clear();
            break;
        }
        if (n == 0)
            break;
        result.contents.append(buffer, n);
    }
    ::close(fd);
    return result;
}

int probeWritable(const QString& path)
{
    if (const int fault = injectedFault(path))
        return fault;
    const QByteArray folder = nativePath(folderOf(path));
    // Replacing a file creates and renames entries in its folder, which needs write and search
    // permission there.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    const QByteArray file = nativePath(path);
    // A missing file passes, since it can be created. A write-protected one is refused here,
    // although a rename would depend on the folder's permissions alone.
    if (::access(file.constData(), F_OK) == 0 && ::access(file.constData(), W_OK) != 0)
        return errno;
    return 0;
}

int writeFileAtomically(const QString& path, const QByteArray& contents)
{
    if (const int fault = injectedFault(path))
        return fault;
    const QByteArray target = nativePath(path);
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkostemp writes the chosen name into this buffer, which rename and unlink use later.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, contents);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file. After the first error the later steps are skipped and that error is
    // returned.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // Keep the permissions of the file being replaced (or the usual 0644).
    struct stat old {};
    // mkostemp creates the file as 0600, so without this the replaced file would lose its access
    // for others.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (!error && ::fchmod(fd, mode) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.constData());
    return error;
}

void removeStaleTemporaryFiles(const QString& path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    if (!folder.exists())
        return;
    // Keeps out writers that hold the same lock, whose temporary file may still be in use. The
    // caller must not hold this lock already: a second one on the same folder would wait for the
    // first for ever.
    FileUpdateLock lock(path);
    // The names mkostemp gives: "<file>.XXXXXX", six letters or digits.
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QStringList candidates = folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) {
        const QString tail = name.mid(prefix.size());
        // The wildcard lets any six characters through; "a.ini.old-01" matches it but is kept
        // because of the hyphen.
        const bool temporary = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return c.isLetterOrNumber() && c.unicode() < 128;
        });
        if (temporary)
            folder.remove(name);
    }
}

FileUpdateLock::FileUpdateLock(const QString& filePath)
{
    // The folder is locked, not the file, because a rename puts a new file in its place and a lock
    // on the old one would no longer count. All files of a folder thus share one lock.
    fd = ::open(nativePath(folderOf(filePath)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // A file system without locks: go on unlocked rather than not at all.
            ::close(fd);
            fd = -1;
            return;
        }
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

void setWriteFaultHook(WriteFaultHook hook)
{
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

ScopedWriteFault::ScopedWriteFault(int error, QString pathPart)
{
    setWriteFaultHook([error, pathPart](const QString& path) {
        // An empty path part makes every path fail with the error.
        return pathPart.isEmpty() || path.contains(pathPart) ? error : 0;
    });
}

ScopedWriteFault::~ScopedWriteFault()
{
    // Clears the hook and does not bring back an earlier one, so these objects are not to be
    // nested.
    setWriteFaultHook({});
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace corvala
