#pragma once
// Writes the result pictures in the background, one after the other, so the
// operator does not wait for the compression when a result is stored. A
// picture is taken over as it is at hand-over; later changes of the working
// picture do not reach the file. Whoever deletes or reads a picture file waits
// for its pending write first; the owner waits for all before it goes.
//
// A write that fails is reported on the thread that owns the writer (through
// its event loop, or at the latest when that thread waits for the writer).

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvala {

class BackgroundPictureWriter : public QObject {
    Q_OBJECT
public:
    // Receives the path and errno of a write that failed.
    using FailureHandler = std::function<void(const QString& path, int error)>;

    explicit BackgroundPictureWriter(int level, QObject* parent = nullptr);
    // Waits for every pending write.
    ~BackgroundPictureWriter() override;

    void setFailureHandler(FailureHandler handler) { onFailure = std::move(handler); }

    // Hands a picture over for the file `path`.
    void write(const QString& path, const QImage& picture);
    // Returns when no write of `path` is pending (failures reported).
    void waitFor(const QString& path);
    // Returns when nothing is pending (failures reported).
    void waitForAll();
    bool idle() const;

private:
    struct Job {
        QString path;
        QImage picture;
    };
    struct Failure {
        QString path;
        int error;
    };

    void run();
    bool pending(const QString& path) const;
    void reportFailures();

    const int level;
    FailureHandler onFailure;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Job> queue;
    QString writing;
    std::vector<Failure> failures;
    bool stopping = false;
    std::thread worker;
};

}  // namespace corvala
