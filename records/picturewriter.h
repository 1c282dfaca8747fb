#pragma once
// The result pictures, kept through a crash without making the operator wait
// for the compression.
//
// At hand-over the frame is written uncompressed under the picture's pending
// name ("17-090312.png.pending", a bitmap file) and flushed to disk, file and
// folder, which takes a few milliseconds; only then is the result's row
// committed, so a committed row always has its frame on disk. The PNG is
// encoded in the background from the frame as it was handed over, written
// beside its file ("17-090312.png.partial"), flushed and renamed into place;
// the pending frame goes only after that. A start after a crash finishes the
// pictures it finds half made (`BackgroundPictureWriter::recover`).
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

// Where the frame of the picture file `picturePath` waits for its PNG.
QString PendingFramePath(const QString& picturePath);
// Where the PNG is written before it replaces its file.
QString PartialPicturePath(const QString& picturePath);

// Writes the frame under the pending name of `picturePath` and flushes it and
// its folder to disk. 0, or the errno of the failing step (nothing is left
// behind then).
int WritePendingFrame(const QString& picturePath, const QImage& picture);

struct StoredPicture {
    QImage picture;  // null when there is none or it cannot be read
    QString error;   // why an existing picture cannot be read
};
// The picture of `picturePath`: its PNG once complete, until then the pending
// frame it is made from.
StoredPicture ReadResultPicture(const QString& picturePath);

// Removes the picture file and its pending frame; a PNG still being made for
// it is dropped rather than put in place.
void RemoveResultPicture(const QString& picturePath);

// The steps of making a picture durable, where a test may end the process.
enum class PictureStep {
    PendingWritten,  // the frame's bytes are written, not yet flushed
    PendingFlushed,  // the frame is on disk (the row may be committed)
    PngWritten,      // the PNG is on disk under its partial name
    PngRenamed,      // the PNG is in place, the pending frame not yet removed
};
using PictureStepHook = std::function<void(PictureStep step, const QString& picturePath)>;
void setPictureStepHook(PictureStepHook hook);

class BackgroundPictureWriter : public QObject {
    Q_OBJECT
public:
    // Receives the path and errno of a write that failed.
    using FailureHandler = std::function<void(const QString& path, int error)>;
    // Receives how many of the pictures found at start are done, of how many.
    using RecoveryProgress = std::function<void(int done, int total)>;

    explicit BackgroundPictureWriter(int level, QObject* parent = nullptr);
    // Waits for every pending write.
    ~BackgroundPictureWriter() override;

    void setFailureHandler(FailureHandler handler) { onFailure = std::move(handler); }
    void setRecoveryProgress(RecoveryProgress handler) { onProgress = std::move(handler); }

    // Hands a picture over for the PNG file `path`; its pending frame (when
    // one was written) is removed once the PNG is in place.
    void write(const QString& path, const QImage& picture);
    // Pending frames left in `folder` by an earlier run: those whose picture
    // id `keep` accepts become their PNGs in the background, the others are
    // removed, and so are partial PNGs. The number of pictures queued.
    int recover(const QString& folder, const std::function<bool(const QString& imgId)>& keep);
    // Returns when nothing is pending (failures reported).
    void waitForAll();
    bool idle() const;

private:
    struct Job {
        QString path;
        QImage picture;  // null: made from the pending frame
        bool recovered = false;
    };
    struct Failure {
        QString path;
        int error;
    };

    void run();
    void reportFailures();
    void reportProgress();

    const int level;
    FailureHandler onFailure;
    RecoveryProgress onProgress;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Job> queue;
    bool writing = false;
    std::vector<Failure> failures;
    int recoveryTotal = 0;
    int recoveryDone = 0;
    bool stopping = false;
    std::thread worker;
};

}  // namespace corvala
