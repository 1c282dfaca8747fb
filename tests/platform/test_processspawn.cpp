/*
 * Checks starting a program and learning how it ended, with small shell scripts as the children.
 * The scripts leave their findings in files of a scratch folder, which the tests read once the
 * child has ended. The end is collected either by the blocking waitForProcessEnd or by a
 * ProcessEndWatcher while an event loop runs. An exit status can be collected once, so a test uses
 * one of the two for a given child. Scripts that wait for a `go` file let the test decide when the
 * child may finish.
 */
#include "platform/processspawn.h"
#include "tests/support/shellscripts.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvala;

namespace {

// A script that writes how it was started into `record`.
QString writeRecordingScript(const QString& path, const QString& record)
{
    // pwd -P resolves symbolic links, so the expected folder has to be made canonical before the
    // two are compared.
    return test::writeShellScript(
        path, "{ echo \"args=$#\"; echo \"cwd=$(pwd -P)\"; } > " + test::shellQuoted(record) + "\n");
}

// A script that waits until `go` exists, then writes `done` and ends with `code`.
QString writeWaitingScript(const QString& path, const QString& go, const QString& done, int code)
{
    // The `done` file is written after the wait and before the exit, so its presence proves that
    // the script got past the wait.
    return test::writeShellScript(path, test::shellWaitForFile(go) + "echo done > " + test::shellQuoted(done)
                                            + "\nexit " + QByteArray::number(code) + "\n");
}

// Runs the event loop until the watcher reports, with a generous safety stop.
std::optional<int> runUntilEnded(ProcessEndWatcher& watcher)
{
    // Stays empty when the safety timer ends the loop, so the caller's comparison with an exit
    // code fails instead of the test hanging.
    std::optional<int> exitCode;
    QEventLoop loop;
    QObject::connect(&watcher, &ProcessEndWatcher::ended, &loop, [&](int code) {
        exitCode = code;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return exitCode;
}

}  // namespace

TEST(ProcessSpawn, RunsTheFileAtItsAbsolutePathWithNoArgumentsInTheCurrentFolder)
{
    const QString folder = test::scratchDir("driver setup");
    const QString record = folder + "/record.txt";
    // The blanks in folder and file name would break the start if the path were split into words
    // like a shell command.
    const QString program = writeRecordingScript(folder + "/Philips SPC600NC", record);

    const SpawnResult result = spawnProgram(program);
    ASSERT_TRUE(result.started()) << result.error;
    EXPECT_EQ(waitForProcessEnd(result.pid), 0);

    const QString cwd = QFileInfo(QDir::currentPath()).canonicalFilePath();
    EXPECT_EQ(test::readFile(record), "args=0\ncwd=" + QFile::encodeName(cwd) + "\n");
}

TEST(ProcessSpawn, RefusesWhatIsNotAStartableFileAndNeverSearchesPath)
{
    const QString folder = test::scratchDir("programs");
    QDir(folder).mkpath("a folder");
    // The script itself is valid; what keeps it from starting is the missing execute permission.
    test::writeFile(folder + "/not executable", "#!/bin/sh\nexit 0\n");
    const QString marker = folder + "/ran-from-path";
    test::writeShellScript(folder + "/onpath", "echo ran > " + test::shellQuoted(marker) + "\n");
    const QByteArray oldPath = qgetenv("PATH");
    // The folder goes first in PATH, so a search by name would find onpath and leave the marker
    // file. The bare name must be refused with EINVAL instead.
    qputenv("PATH", QFile::encodeName(folder) + ":" + oldPath);

    struct Case {
        QString path;
        int error;
    } cases[] = {
        {folder + "/missing", ENOENT},
        {folder + "/a folder", EACCES},
        {folder + "/not executable", EACCES},
        {"onpath", EINVAL},
        {"", EINVAL},
    };
    for (const Case& c : cases) {
        const SpawnResult result = spawnProgram(c.path);
        EXPECT_FALSE(result.started()) << c.path.toStdString();
        EXPECT_EQ(result.error, c.error) << c.path.toStdString();
    }
    // The environment belongs to the whole test process, so the old PATH is put back for the tests
    // that follow.
    qputenv("PATH", oldPath);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ProcessSpawn, ChildInheritsNoOpenDescriptorsOfOurs)
{
    const QString folder = test::scratchDir("fds");
    // Opened without O_CLOEXEC, so a plain fork and exec would hand this descriptor on to the
    // child.
    const int leaky = ::open(QFile::encodeName(folder + "/open.txt").constData(), O_CREAT | O_WRONLY, 0600);
    // Numbers 0 to 2 are the standard streams, which would make the probe's answer meaningless.
    ASSERT_GE(leaky, 3);
    const QString record = folder + "/record.txt";
    const QByteArray fd = QByteArray::number(leaky);
    // The shell looks itself up under /proc by its own process id and reports whether the
    // descriptor number exists there.
    const QString program = test::writeShellScript(
        folder + "/probe",
        "if [ -e /proc/$$/fd/" + fd + " ]; then echo open; else echo closed; fi > " + test::shellQuoted(record) + "\n");

    // The descriptor must still be open at this moment; closing it earlier would make the probe
    // report "closed" in any case.
    const SpawnResult result = spawnProgram(program);
    ::close(leaky);
    ASSERT_TRUE(result.started());
    waitForProcessEnd(result.pid);
    EXPECT_EQ(test::readFile(record), "closed\n");
}

TEST(ProcessSpawn, BlockingWaitReportsHowTheChildEnded)
{
    const QString folder = test::scratchDir("codes");
    // An end by signal is reported as 128 plus the signal number, as shells do: SIGTERM is 15,
    // which gives 143.
    struct Case {
        QByteArray body;
        int exitCode;
    } cases[] = {{"exit 0\n", 0}, {"exit 3\n", 3}, {"kill -TERM $$\n", 128 + SIGTERM}};
    for (const Case& c : cases) {
        const SpawnResult result = spawnProgram(test::writeShellScript(folder + "/code", c.body));
        ASSERT_TRUE(result.started());
        EXPECT_EQ(waitForProcessEnd(result.pid), c.exitCode) << c.body.constData();
    }
    // A process that is not our child cannot be waited for, so the result is the unknown code and
    // not a made-up exit status.
    EXPECT_EQ(waitForProcessEnd(::getpid() + 100000), kExitCodeUnknown);
}

TEST(ProcessEndWatcher, TheEventLoopRunsWhileItWaits)
{
    // Both ways of watching must behave alike from the outside, so the same steps run for each.
    for (const auto method : {ProcessEndWatcher::Method::Automatic, ProcessEndWatcher::Method::Polling}) {
        const QString folder = test::scratchDir(method == ProcessEndWatcher::Method::Polling ? "poll" : "auto");
        const QString go = folder + "/go";
        const QString done = folder + "/done";
        const SpawnResult result = spawnProgram(writeWaitingScript(folder + "/installer", go, done, 7));
        ASSERT_TRUE(result.started());

        ProcessEndWatcher watcher(result.pid, nullptr, method);
        EXPECT_TRUE(watcher.isWaiting());
        // Only the event loop can let the child finish: it waits for this timer.
        QTimer::singleShot(50, [&] { test::writeFile(go, "go"); });
        // A watcher that blocked the loop would also hold up the timer; `go` would never appear
        // and the child would never end.
        EXPECT_EQ(runUntilEnded(watcher), 7);
        EXPECT_FALSE(watcher.isWaiting());
        EXPECT_TRUE(QFile::exists(done));
    }
}

TEST(ProcessEndWatcher, ReportsAChildThatEndedBeforeTheWatchBegan)
{
    for (const auto method : {ProcessEndWatcher::Method::Automatic, ProcessEndWatcher::Method::Polling}) {
        const QString folder = test::scratchDir("early");
        const SpawnResult result = spawnProgram(test::writeShellScript(folder + "/quick", "exit 5\n"));
        ASSERT_TRUE(result.started());
        siginfo_t info{};
        // Waits until the child has ended, but WNOWAIT leaves its status uncollected. Without that
        // flag the watcher would find nothing left to report.
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(result.pid), &info, WEXITED | WNOWAIT), 0);

        // The child is already dead here, yet runUntilEnded connects to the signal afterwards. The
        // report must therefore come from the event loop and not from the constructor.
        ProcessEndWatcher watcher(result.pid, nullptr, method);
        EXPECT_EQ(runUntilEnded(watcher), 5);
    }
}

TEST(ProcessEndWatcher, TheChildOutlivesTheWatcher)
{
    const QString folder = test::scratchDir("outlive");
    const QString go = folder + "/go";
    const QString done = folder + "/done";
    const SpawnResult result = spawnProgram(writeWaitingScript(folder + "/installer", go, done, 0));
    ASSERT_TRUE(result.started());

    {
        // Watches for about 100 ms with the loop running and is then destroyed, while the child
        // still waits for `go`.
        ProcessEndWatcher watcher(result.pid);
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    test::writeFile(go, "go");
    // Exit code 0 shows that the destroyed watcher neither killed the child nor took its status.
    EXPECT_EQ(waitForProcessEnd(result.pid), 0);
    EXPECT_TRUE(QFile::exists(done));
}
