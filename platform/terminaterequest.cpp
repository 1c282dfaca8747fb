/*
 * Carries a termination signal out of the signal handler and into the Qt event loop. The handler
 * writes a byte to one end of a socket pair; a notifier on the other end reads it and runs the
 * stored action.
 */
#include "platform/terminaterequest.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace corvala {

namespace {
int signalPipe[2] = {-1, -1};

std::function<void()>& closeAction()
{
    static std::function<void()> action;
    return action;
}

// Only async-signal-safe work here: one byte into the pipe.
void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

void closeOnTerminateSignal(std::function<void()> closeRequested)
{
    closeAction() = std::move(closeRequested);
    // An open pair means the notifier and handlers are in place, so a later call only swaps the
    // action.
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        if (closeAction())
            closeAction()();
    });
    // The handlers go in last, when signalPipe[1] is open for them to write to.
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace corvala
