#pragma once
// Starting another program and waiting for it, as the setup programs do with
// the driver installers. A program is started by its absolute path only: no
// shell reads the name and PATH is never searched, so nothing but the file
// that was checked can run. The child gets no arguments, inherits the current
// folder and the environment, and none of our open descriptors. Nothing here
// ever signals the child: it outlives whatever waited for it.

#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace corvala {

struct SpawnResult {
    pid_t pid = -1;
    int error = 0;  // errno of the failed start; 0 when started
    bool started() const { return pid > 0; }
};

// Starts the program at `absolutePath` with no arguments. `programName`
// becomes argv[0] (the path when empty). A relative path is refused (EINVAL).
SpawnResult spawnProgram(const QString& absolutePath, const QString& programName = {});

// The exit code of an ended child: its status, 128 + the signal when a signal
// ended it, -1 when it could not be read (it was reaped elsewhere).
constexpr int kExitCodeUnknown = -1;

// Blocks until the child ends (for a program without a window to keep alive).
int waitForProcessEnd(pid_t pid);

// Tells, through the event loop, when a child has ended, so a window stays
// responsive while it waits. Destroying the watcher stops the watch and
// leaves the child running; its end is then collected by the system once
// we have ended.
class ProcessEndWatcher : public QObject {
    Q_OBJECT
public:
    enum class Method { Automatic, Polling };

    explicit ProcessEndWatcher(pid_t pid, QObject* parent = nullptr, Method method = Method::Automatic);
    ~ProcessEndWatcher() override;

    pid_t pid() const { return child; }
    bool isWaiting() const { return waiting; }

signals:
    void ended(int exitCode);

private:
    bool watchThroughPidDescriptor();
    void watchByPolling();
    void checkEnded();
    void stopWatching();

    pid_t child;
    bool waiting = true;
    int pidDescriptor = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* pollTimer = nullptr;
};

}  // namespace corvala
