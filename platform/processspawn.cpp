/*
 * Starts a program with posix_spawn and reports its exit code, either by blocking or through the
 * event loop. spawnProgram yields the pid that waitForProcessEnd or a ProcessEndWatcher then
 * takes. The watcher wakes on a pid descriptor, or on a timer where none can be had, and both lead
 * to checkEnded, which reaps the child. A child can be reaped only once, so a second waiter on the
 * same pid gets kExitCodeUnknown.
 */
#include "platform/processspawn.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvala {

namespace {

// A process that polls instead of being told still notices an end quickly.
constexpr int kPollIntervalMs = 50;

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137, as shells report it.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return kExitCodeUnknown;
}

// Owns the two spawn objects from init to destroy, so every return from spawnProgram releases
// them. Copying is barred because two owners would destroy the same objects.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&fileActions);
        posix_spawnattr_init(&attributes);
        dropInheritedDescriptors();
        startWithCleanSignals();
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&fileActions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t fileActions;
    posix_spawnattr_t attributes;

private:
    // Descriptors opened without close-on-exec (by us or a library) would
    // otherwise stay open in an installer that may run long after we end.
    void dropInheritedDescriptors()
    {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Closes everything from descriptor 3 up and leaves the standard three open. The function
        // exists since glibc 2.34, hence the condition.
        posix_spawn_file_actions_addclosefrom_np(&fileActions, STDERR_FILENO + 1);
#endif
    }
    // The child must not inherit a blocked or ignored signal from our threads.
    void startWithCleanSignals()
    {
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        // The mask and the default set take effect only when their flags are set.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
};

// Gives -1 with errno set when the system offers no such descriptor, and the watcher then polls.
int openPidDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

SpawnResult spawnProgram(const QString& absolutePath, const QString& programName)
{
    if (absolutePath.isEmpty() || QDir::isRelativePath(absolutePath))
        return {-1, EINVAL};

    const QByteArray file = QFile::encodeName(absolutePath);
    // Not const, since argv takes plain char pointers. The array must outlive the spawn call,
    // which reads argv from it.
    QByteArray name = QFile::encodeName(programName.isEmpty() ? absolutePath : programName);
    char* argv[] = {name.data(), nullptr};

    SpawnSettings settings;
    pid_t pid = -1;
    // The error is the return value, not errno. Unlike posix_spawnp, this call does not search
    // PATH.
    const int error = posix_spawn(&pid, file.constData(), &settings.fileActions, &settings.attributes,
                                  argv, environ);
    if (error != 0)
        return {-1, error};
    return {pid, 0};
}

int waitForProcessEnd(pid_t pid)
{
    int status = 0;
    for (;;) {
        const pid_t result = ::waitpid(pid, &status, 0);
        if (result == pid)
            return exitCodeOf(status);
        // A signal handled by this process can interrupt the wait, which says nothing about the
        // child.
        if (result == -1 && errno == EINTR)
            continue;
        return kExitCodeUnknown;
    }
}

ProcessEndWatcher::ProcessEndWatcher(pid_t pid, QObject* parent, Method method)
    : QObject(parent), child(pid)
{
    if (method == Method::Polling || !watchThroughPidDescriptor())
        watchByPolling();
}

ProcessEndWatcher::~ProcessEndWatcher()
{
    // Emits nothing, so whoever destroys a waiting watcher gets no exit code.
    stopWatching();
}

bool ProcessEndWatcher::watchThroughPidDescriptor()
{
    pidDescriptor = openPidDescriptor(child);
    if (pidDescriptor < 0)
        return false;
    // The descriptor becomes readable when the child ends, also when it has
    // ended already, so the first pass of the event loop reports it.
    notifier = new QSocketNotifier(pidDescriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ProcessEndWatcher::checkEnded);
    return true;
}

void ProcessEndWatcher::watchByPolling()
{
    pollTimer = new QTimer(this);
    pollTimer->setInterval(kPollIntervalMs);
    connect(pollTimer, &QTimer::timeout, this, &ProcessEndWatcher::checkEnded);
    pollTimer->start();
}

void ProcessEndWatcher::checkEnded()
{
    // Ignores a call that arrives after the watch has stopped.
    if (!waiting)
        return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(child, &status, WNOHANG);
    } while (result == -1 && errno == EINTR);
    // With WNOHANG, 0 means the child is still running, and the watch goes on.
    if (result == 0)
        return;
    const int exitCode = result == child ? exitCodeOf(status) : kExitCodeUnknown;
    // Stopped before the signal, so a handler sees isWaiting() as false and the end is reported
    // once. No member is touched after the emit.
    stopWatching();
    emit ended(exitCode);
}

void ProcessEndWatcher::stopWatching()
{
    // May run twice, from checkEnded and again from the destructor: each resource is reset once
    // released.
    waiting = false;
    if (notifier) {
        // Stopping may run inside the notifier's own signal.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    // Closed only after the notifier is disabled, so the event loop does not watch a closed or
    // reused number.
    if (pidDescriptor >= 0) {
        ::close(pidDescriptor);
        pidDescriptor = -1;
    }
    if (pollTimer) {
        pollTimer->stop();
        pollTimer->deleteLater();
        pollTimer = nullptr;
    }
}

}  // namespace corvala
