#include "records/picturewriter.h"

#include "records/pngwriter.h"

#include <QMetaObject>

#include <algorithm>

namespace corvala {

BackgroundPictureWriter::BackgroundPictureWriter(int level, QObject* parent)
    : QObject(parent), level(level), worker([this] { run(); })
{
}

BackgroundPictureWriter::~BackgroundPictureWriter()
{
    waitForAll();
    {
        std::lock_guard lock(mutex);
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
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
}

bool BackgroundPictureWriter::pending(const QString& path) const
{
    if (writing == path)
        return true;
    return std::any_of(queue.begin(), queue.end(), [&](const Job& job) { return job.path == path; });
}

void BackgroundPictureWriter::waitFor(const QString& path)
{
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return !pending(path); });
    }
    reportFailures();
}

void BackgroundPictureWriter::waitForAll()
{
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return queue.empty() && writing.isNull(); });
    }
    reportFailures();
}

bool BackgroundPictureWriter::idle() const
{
    std::lock_guard lock(mutex);
    return queue.empty() && writing.isNull();
}

void BackgroundPictureWriter::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        writing = job.path;
        lock.unlock();
        const int error = WritePngFile(job.path, job.picture, level);
        job.picture = QImage();
        lock.lock();
        writing = QString();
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
        taken.swap(failures);
    }
    for (const Failure& failure : taken) {
        if (onFailure)
            onFailure(failure.path, failure.error);
    }
}

}  // namespace corvala
