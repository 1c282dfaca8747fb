// The two built programs, run as an installation runs them: copied into a
// folder of their own, with small installer scripts that note how they were
// started.

#include "setup/driverchoice.h"
#include "setup/driverlauncher.h"
#include "tests/support/shellscripts.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace corvala;
using namespace corvala::setup;

namespace {

// Upper bound in milliseconds for a single wait. Each wait returns as soon as its condition holds,
// so only a failing run takes this long; run() can spend it twice, once on the start and once on
// the end.
constexpr int kTimeoutMs = 20000;

// Resolves symbolic links so that the result equals what `pwd -P` prints in the scripts. The
// folder must exist: Qt returns an empty path for a missing one.
QByteArray canonical(const QString& folder)
{
    return QFile::encodeName(QFileInfo(folder).canonicalFilePath());
}

// The scripts and the tests meet in one file, `record`: each script appends a line when it is
// through, and the tests compare the whole content. That checks which installer ran, in which
// folder and how many times.
class SetupPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The spaces in both folder names make a path that is passed on unquoted fail.
        programFolder = test::scratchDir("Mardel setup");
        workFolder = test::scratchDir("work folder");
        record = test::scratchDir("records") + "/started.txt";
        for (const QString& program : {QStringLiteral("MardelDriver"), kQm130Launcher}) {
            // QFile::copy never overwrites, so an existing target fails here, and a failed ASSERT
            // in SetUp keeps the test body from running.
            ASSERT_TRUE(QFile::copy(test::builtProgramDir() + "/" + program, programFolder + "/" + program))
                << program.toStdString();
        }
    }

    // An installer that notes its name, arguments and folder once `body` has run.
    void installScript(const QString& path, const QByteArray& body = {})
    {
        // The note comes after `body`, so its presence means the script got to its end. `>>` keeps
        // earlier lines, which makes a second start visible.
        test::writeShellScript(path, body + "echo \"" + QFileInfo(path).fileName().toUtf8()
                              + " args=$# cwd=$(pwd -P)\" >> " + test::shellQuoted(record) + "\n");
    }
    void installInstaller(const QString& name, const QByteArray& body = {})
    {
        installScript(programFolder + "/" + name, body);
    }

    QByteArray started() const { return test::readFile(record); }

    // Runs a program from the program folder in the work folder; its exit code,
    // or nothing when it did not end in time.
    std::optional<int> run(const QString& program, const QByteArray& input = {}, const QString& extraPath = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("CORVALAFLEXO_HOME");  // the program's own folder counts
        env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
        if (!extraPath.isEmpty())
            env.insert("PATH", extraPath + ":" + env.value("PATH"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workFolder);
        // Started by full path, so `extraPath` affects only what the program itself looks up.
        process.start(programFolder + "/" + program, {});
        if (!process.waitForStarted(kTimeoutMs))
            return std::nullopt;
        process.write(input);
        // Closes once the input is written, giving the program an end of input; one that reads on
        // would otherwise wait until the timeout.
        process.closeWriteChannel();
        if (!process.waitForFinished(kTimeoutMs)) {
            process.kill();
            // Collects the killed process before the QProcess object is destroyed.
            process.waitForFinished();
            return std::nullopt;
        }
        // An exit code means something only after a normal exit; a crash gives nothing and so
        // never equals an expected 0.
        if (process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process.exitCode();
    }

    std::optional<int> runChooser(const QByteArray& input, const QString& extraPath = {})
    {
        return run(QStringLiteral("MardelDriver"), input, extraPath);
    }

    QString programFolder;
    QString workFolder;
    QString record;
};

}  // namespace

TEST_F(SetupPrograms, ChooserStartsTheInstallerOfTheSerialNumbersRange)
{
    for (const QString& name : {kOldCameraInstaller, kSpc600Installer, kSpc650Installer, kQm130Launcher}) {
        // SetUp copied the built launcher under one of these names; the script has to take its
        // place. For the other names there is nothing to remove.
        QFile::remove(programFolder + "/" + name);
        installInstaller(name);
    }
    // The serials sit on both sides of each limit: 599 and 600, 799 and 800, 999 and 1000.
    struct Case {
        const char* serial;
        QString installer;
    } cases[] = {
        {"0", kOldCameraInstaller},  {"599", kOldCameraInstaller}, {"600", kSpc600Installer},
        {"799", kSpc600Installer},   {"800", kSpc650Installer},    {"999", kSpc650Installer},
        {"1000", kQm130Launcher},    {"99999", kQm130Launcher},
    };
    for (const Case& c : cases) {
        // Scripts append, so without this the second case would also see the first one's line.
        QFile::remove(record);
        EXPECT_EQ(runChooser(QByteArray(c.serial) + "\n"), 0) << c.serial;
        EXPECT_EQ(started(), c.installer.toUtf8() + " args=0 cwd=" + canonical(workFolder) + "\n") << c.serial;
    }
}

TEST_F(SetupPrograms, ChooserStaysOpenForAnEntryThatIsNoNumber)
{
    installInstaller(kSpc600Installer);
    // Were the dialog closed by the first two entries, the third would start nothing.
    EXPECT_EQ(runChooser("\nabc\n700\n"), 0);
    EXPECT_EQ(started(), kSpc600Installer.toUtf8() + " args=0 cwd=" + canonical(workFolder) + "\n");
}

TEST_F(SetupPrograms, ChooserClosesAsCancelDoesWhenItsInputEndsWithoutANumber)
{
    installInstaller(kSpc600Installer);
    // No input, an unfinished entry, a rejected entry, and two empty ones. The record is not
    // cleared afterwards, so the single line expected at the end also shows that none of these
    // started anything.
    for (const QByteArray& input : {QByteArray(), QByteArray("abc"), QByteArray("abc\n"), QByteArray("\n\n")}) {
        EXPECT_EQ(runChooser(input), 0) << input.constData();
    }
    // A last line without its line end still counts.
    EXPECT_EQ(runChooser("700"), 0);
    EXPECT_EQ(started(), kSpc600Installer.toUtf8() + " args=0 cwd=" + canonical(workFolder) + "\n");
}

TEST_F(SetupPrograms, ChooserEndsQuietlyWhenItsInstallerIsNotInItsFolder)
{
    const QString elsewhere = test::scratchDir("on path");
    installScript(elsewhere + "/" + kSpc650Installer);
    installScript(elsewhere + "/" + kSpc600Installer);
    // A folder under the installer's name: it exists but cannot be run, while a script of that
    // name waits on PATH.
    QDir(programFolder).mkpath(kSpc600Installer);
    QFile::remove(programFolder + "/" + kQm130Launcher);

    // Missing, a folder of the installer's name, found only on PATH.
    for (const char* serial : {"1000", "700", "900"}) {
        // The exit code is 0 here as after a successful start, so only the empty record shows that
        // nothing ran.
        EXPECT_EQ(runChooser(QByteArray(serial) + "\n", elsewhere), 0) << serial;
    }
    EXPECT_TRUE(started().isEmpty());
}

TEST_F(SetupPrograms, AnInstallerOutlivesTheChooserClosedWhileItRuns)
{
    const QString go = test::scratchDir("records") + "/go";
    const QString running = test::scratchDir("records") + "/running";
    QFile::remove(programFolder + "/" + kQm130Launcher);
    // The script first creates `running`, then blocks until `go` exists, and notes itself only
    // after that.
    installInstaller(kQm130Launcher, "echo > " + test::shellQuoted(running) + "\n" + test::shellWaitForFile(go));
    // OK starts the installer, the second OK closes the dialog.
    EXPECT_EQ(runChooser("1000\n\n"), 0);
    // The chooser may end before the script reaches its first command, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(running), kTimeoutMs);
    EXPECT_TRUE(started().isEmpty());

    // Releases the script; its line can then only come from an installer still alive after the
    // chooser's end.
    test::writeFile(go, "go");
    QTRY_VERIFY_WITH_TIMEOUT(!started().isEmpty(), kTimeoutMs);
}

TEST_F(SetupPrograms, ChooserRunsTheLauncherWhichRunsTheDriverPackageInstaller)
{
    QDir(workFolder).mkpath(kDriverFolder);
    // The delay makes a missing wait show: if the chooser or the launcher left early, the record
    // would still be empty when it is read.
    installScript(workFolder + "/" + kDriverFolder + "/" + kDriverPackageInstaller, "sleep 0.2\n");
    EXPECT_EQ(runChooser("1000\n"), 0);
    // Both waited: the installer had finished when the chooser ended.
    EXPECT_EQ(started(), "DPInst args=0 cwd=" + canonical(workFolder + "/" + kDriverFolder) + "\n");
}

TEST_F(SetupPrograms, LauncherRunsDPInstFromTheDriverFolderOrWhereItIs)
{
    struct Case {
        const char* name;
        QString installerFolder;  // below the work folder; empty: no installer
        QString expectedFolder;
    } cases[] = {
        {"driver folder", kDriverFolder, kDriverFolder},
        {"spelt otherwise", "qm130 DRIVERS", "qm130 DRIVERS"},
        {"no driver folder", ".", "."},
        {"no installer", "", ""},
    };
    for (const Case& c : cases) {
        // Removes the previous case's driver folder and installer, which the launcher could
        // otherwise find again. The work folder goes too and is made anew.
        QDir(workFolder).removeRecursively();
        QDir().mkpath(workFolder);
        QFile::remove(record);
        if (!c.installerFolder.isEmpty())
            installScript(workFolder + "/" + c.installerFolder + "/" + kDriverPackageInstaller, "sleep 0.2\n");

        EXPECT_EQ(run(kQm130Launcher), 0) << c.name;
        // An empty folder must expect an empty record; passed to canonical() it would name the
        // work folder itself.
        const QByteArray expected = c.expectedFolder.isEmpty()
            ? QByteArray()
            : "DPInst args=0 cwd=" + canonical(workFolder + "/" + c.expectedFolder) + "\n";
        EXPECT_EQ(started(), expected) << c.name;
    }
}

TEST_F(SetupPrograms, LauncherNeverRunsADPInstFoundOnlyOnPath)
{
    const QString elsewhere = test::scratchDir("on path");
    installScript(elsewhere + "/" + kDriverPackageInstaller);
    // The driver folder holds the right name but nothing to run, which leaves the script on PATH
    // as the only runnable candidate.
    QDir(workFolder).mkpath(kDriverFolder + "/" + kDriverPackageInstaller);  // a folder, not a file
    EXPECT_EQ(run(kQm130Launcher, {}, elsewhere), 0);
    EXPECT_TRUE(started().isEmpty());
}
