/*
 * Stores a picture in two stages: a flushed BMP frame first, then a PNG that takes its place by
 * rename, so a crash in between leaves the frame to start from. A worker thread makes the PNGs one
 * at a time from a queue and posts failures and progress to the writer object's own thread. The
 * set gInFlight ties the worker to RemoveResultPicture, which cancels a PNG still being made.
 * Readers accept either form, and recover queues frames left behind without a PNG. The frame must
 * be written before the picture is queued, or a crash has nothing to recover.
 */
#include "records/picturewriter.h"

#include "platform/atomicfile.h"
#include "platform/bmpfile.h"
#include "records/pngwriter.h"
#include "records/resultrowlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace corvala {

namespace {

// Both endings are added to the full picture name, as in "a.png.pending" and "a.png.partial";
// recover searches for exactly these forms.
const QString kPendingSuffix = QStringLiteral(".pending");
const QString kPartialSuffix = QStringLiteral(".partial");
const QString kPictureSuffix = QStringLiteral(".png");

std::mutex gHookMutex;
PictureStepHook gStepHook;

void reached(PictureStep step, const QString& picturePath)
{
    PictureStepHook hook;
    {
        std::lock_guard lock(gHookMutex);
        // The hook is copied under the lock and called outside it, so a hook may install another
        // one without blocking itself.
        hook = gStepHook;
    }
    if (hook)
        hook(step, picturePath);
}

// The pictures whose PNG is being made. Deciding to put a PNG in place and
// removing a picture happen under one lock, so a removed picture never comes
// back from the writer.
std::mutex gFilesMutex;
// Keyed by the path text as given, so a removal must spell the path as it was queued.
QSet<QString> gInFlight;

void expectPicture(const QString& path)
{
    std::lock_guard lock(gFilesMutex);
    gInFlight.insert(path);
}

// False when the picture was removed meanwhile.
bool forgetPicture(const QString& path)
{
    std::lock_guard lock(gFilesMutex);
    return gInFlight.remove(path);
}

// An early check that saves the encoding; the binding one is made in makePicture, under the same
// lock as the rename.
bool stillWanted(const QString& path)
{
    std::lock_guard lock(gFilesMutex);
    return gInFlight.contains(path);
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

void removeFile(const QString& path)
{
    ::unlink(nativePath(path).constData());
}

// Flushing a file does not secure its name in the folder; a new or renamed entry needs the folder
// flushed too.
int flushFolderOf(const QString& path)
{
    const int fd = ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error is saved before close can overwrite errno.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Writes `bytes` as `path` and flushes the file (not its folder); calls
// `written` between the write and the flush. 0 or the errno; on failure the
// file is removed.
int writeFlushedFile(const QString& path, const QByteArray& bytes, const std::function<void()>& written = {})
{
    if (const int fault = probeWritable(path))
        return fault;
    const QByteArray name = nativePath(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (!error && written)
        written();
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // A failing close counts as a failed write, but the first error is the one kept.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(name.constData());
    return error;
}

// The PNG of one picture put in place; 0 or the errno of the failing step.
int makePicture(const QString& path, const QImage& handedOver, int level)
{
    if (!stillWanted(path))
        return 0;
    QImage frame = handedOver;
    // Recovered jobs come without an image and take it from the pending frame. If a removal has
    // just deleted that frame, the EIO is dropped later in run().
    if (frame.isNull()) {
        frame = ReadBmpFile(PendingFramePath(path)).picture;
        if (frame.isNull())
            return EIO;
    }
    const std::optional<QByteArray> png = EncodePng(frame, level);
    if (!png)
        return EINVAL;
    // Written under another name, so that the real name never shows a half-written PNG.
    const QString partial = PartialPicturePath(path);
    if (const int error = writeFlushedFile(partial, *png))
        return error;
    reached(PictureStep::PngWritten, path);

    // Held until the function returns, which covers the check, the rename and the frame's removal.
    // A removal thus comes either before the check, and the PNG is dropped, or after everything is
    // in place.
    std::lock_guard lock(gFilesMutex);
    if (!gInFlight.remove(path)) {
        removeFile(partial);
        return 0;
    }
    if (::rename(nativePath(partial).constData(), nativePath(path).constData()) != 0) {
        const int error = errno;
        removeFile(partial);
        gInFlight.insert(path);  // the failure is still this picture's
        return error;
    }
    // The rename is on disk before the frame it replaces goes.
    flushFolderOf(path);
    // This hook runs with gFilesMutex held, so it must not call RemoveResultPicture.
    reached(PictureStep::PngRenamed, path);
    removeFile(PendingFramePath(path));
    return 0;
}

}  // namespace

QString PendingFramePath(const QString& picturePath)
{
    return picturePath + kPendingSuffix;
}

QString PartialPicturePath(const QString& picturePath)
{
    return picturePath + kPartialSuffix;
}

void setPictureStepHook(PictureStepHook hook)
{
    std::lock_guard lock(gHookMutex);
    gStepHook = std::move(hook);
}

int WritePendingFrame(const QString& picturePath, const QImage& picture)
{
    const QString pending = PendingFramePath(picturePath);
    int error = writeFlushedFile(pending, EncodeBmp(picture),
                                 [&] { reached(PictureStep::PendingWritten, picturePath); });
    // The frame counts as stored only when its folder entry is flushed as well.
    if (!error)
        error = flushFolderOf(pending);
    if (error) {
        removeFile(pending);
        return error;
    }
    reached(PictureStep::PendingFlushed, picturePath);
    return 0;
}

StoredPicture ReadResultPicture(const QString& picturePath)
{
    const auto readPng = [&] {
        QImageReader reader(picturePath, "png");
        StoredPicture stored{reader.read(), {}};
        if (stored.picture.isNull())
            stored.error = reader.errorString();
        return stored;
    };
    // A PNG appears only whole (by rename), and before its frame goes.
    if (QFile::exists(picturePath))
        return readPng();
    const QString pending = PendingFramePath(picturePath);
    if (!QFile::exists(pending))
        return {};
    BmpResult frame = ReadBmpFile(pending);
    if (!frame.picture.isNull())
        return {frame.picture, {}};
    // The writer may have put the PNG in place and removed the frame during the read, so a failed
    // frame sends the search back to the PNG.
    if (QFile::exists(picturePath))
        return readPng();
    // Both files gone means the picture was removed, which is an empty result without an error.
    if (!QFile::exists(pending))
        return {};
    return {{}, frame.error};
}

void RemoveResultPicture(const QString& picturePath)
{
    std::lock_guard lock(gFilesMutex);
    // Makes the worker discard its result; a partial file it has written is removed by makePicture
    // itself.
    gInFlight.remove(picturePath);
    QFile::remove(picturePath);
    QFile::remove(PendingFramePath(picturePath));
}

BackgroundPictureWriter::BackgroundPictureWriter(int level, QObject* parent)
    : QObject(parent), level(level), worker([this] { run(); })
{
}

BackgroundPictureWriter::~BackgroundPictureWriter()
{
    // Queued pictures are finished and their failures reported while the object is still whole.
    waitForAll();
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void BackgroundPictureWriter::write(const QString& path, const QImage& picture)
{
    // A deep copy: the caller's picture may be changed in place right after.
    Job job{path, picture.format() == QImage::Format_BGR888 ? picture.copy()
                                                             : picture.convertToFormat(QImage::Format_BGR888)};
    // Must come before the queueing: a worker that found the path not expected would take the
    // picture for removed and skip it.
    expectPicture(path);
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
}

int BackgroundPictureWriter::recover(const QString& folder, const std::function<bool(const QString& imgId)>& keep)
{
    const QDir dir(folder);
    // No PNG is being made yet: a partial one is a crash's leftover.
    for (const QString& name : dir.entryList({QLatin1Char('*') + kPictureSuffix + kPartialSuffix}, QDir::Files)) {
        // Files whose names are no picture ids are left alone.
        if (IsPictureId(name.chopped(kPictureSuffix.size() + kPartialSuffix.size())))
            removeFile(dir.filePath(name));
    }
    std::vector<Job> found;
    for (const QString& name : dir.entryList({QLatin1Char('*') + kPictureSuffix + kPendingSuffix}, QDir::Files)) {
        const QString imgId = name.chopped(kPictureSuffix.size() + kPendingSuffix.size());
        if (!IsPictureId(imgId))
            continue;
        const QString path = dir.filePath(imgId + kPictureSuffix);
        // The row never committed; or the PNG was in place before the crash.
        if (!keep(imgId) || QFile::exists(path))
            removeFile(PendingFramePath(path));
        else
            found.push_back(Job{path, QImage(), true});
    }
    if (found.empty())
        return 0;
    for (const Job& job : found)
        expectPicture(job.path);
    {
        std::lock_guard lock(mutex);
        // Raised under the same lock as the queue, so no recovered job can finish before it is
        // counted.
        recoveryTotal += int(found.size());
        queue.insert(queue.end(), found.begin(), found.end());
    }
    wake.notify_one();
    return int(found.size());
}

void BackgroundPictureWriter::waitForAll()
{
    {
        std::unique_lock lock(mutex);
        // An empty queue is not enough, because the worker takes a job out before it starts on it.
        done.wait(lock, [&] { return queue.empty() && !writing; });
    }
    // Reports directly on the calling thread instead of waiting for the posted call, which then
    // finds nothing left.
    reportFailures();
}

bool BackgroundPictureWriter::idle() const
{
    std::lock_guard lock(mutex);
    return queue.empty() && !writing;
}

void BackgroundPictureWriter::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        // Reached with an empty queue only when stopping, so jobs still queued are worked off
        // first.
        if (queue.empty())
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        writing = true;
        // Encoding runs unlocked, so write and idle need not wait for it; writing is already set,
        // so waiters see no gap.
        lock.unlock();
        int error = makePicture(job.path, job.picture, level);
        // A picture removed meanwhile has failed nobody.
        if (!forgetPicture(job.path))
            error = 0;
        job.picture = QImage();
        lock.lock();
        writing = false;
        if (job.recovered) {
            ++recoveryDone;
            // Posted to the writer object's thread, where the callbacks run.
            QMetaObject::invokeMethod(this, [this] { reportProgress(); }, Qt::QueuedConnection);
        }
        if (error) {
            failures.push_back({job.path, error});
            QMetaObject::invokeMethod(this, [this] { reportFailures(); }, Qt::QueuedConnection);
        }
        done.notify_all();
    }
}

void BackgroundPictureWriter::reportFailures()
{
    std::vector<Failure> taken;
    {
        std::lock_guard lock(mutex);
        // Taking the list under the lock reports each failure once and lets a callback queue new
        // pictures.
        taken.swap(failures);
    }
    for (const Failure& failure : taken) {
        if (onFailure)
            onFailure(failure.path, failure.error);
    }
}

void BackgroundPictureWriter::reportProgress()
{
    int doneNow = 0;
    int total = 0;
    {
        std::lock_guard lock(mutex);
        doneNow = recoveryDone;
        total = recoveryTotal;
        // A finished batch resets both counters for the next recovery. If three jobs end before
        // the first posted call runs, it reports 3 of 3 and the other two find a total of 0 and
        // stay silent.
        if (recoveryDone == recoveryTotal)
            recoveryDone = recoveryTotal = 0;
    }
    if (onProgress && total > 0)
        onProgress(doneNow, total);
}

}  // namespace corvala
