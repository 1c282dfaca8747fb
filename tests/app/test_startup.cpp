#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QFile>

using namespace corvala;

namespace {
struct EarlyRun {
    StartupOutcome outcome;
    QStringList shown;
};

EarlyRun runEarly()
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    StartupLog log;
    SingleInstanceGuard guard(kInstanceName);
    EarlyRun run{RunEarlyStartup(log, guard), recorder.texts()};
    return run;
}
}  // namespace

TEST(EarlyStartup, StopsOnTheFirstMissingPrerequisite)
{
    // No language database: "Data not found!!!", exit code 1, the log exists but is empty.
    EarlyRun missingData = runEarly();
    EXPECT_FALSE(missingData.outcome.goOn);
    EXPECT_EQ(missingData.outcome.exitCode, 1);
    EXPECT_EQ(missingData.shown, QStringList{"Data not found!!!"});
    EXPECT_TRUE(test::readFile(paths::programDir() + "/log.txt").isEmpty());

    // A log that cannot be created stops first, with exit code 0.
    QFile::remove(paths::programDir() + "/log.txt");
    QDir().mkpath(paths::programDir() + "/log.txt");
    EarlyRun noLog = runEarly();
    EXPECT_FALSE(noLog.outcome.goOn);
    EXPECT_EQ(noLog.outcome.exitCode, 0);
    EXPECT_EQ(noLog.shown, QStringList{"Cannot create log file!!!"});
}

TEST(EarlyStartup, GoesOnWithItsLogLineAndRefusesASecondInstance)
{
    test::writeFile(paths::languageDir() + "/L1.DB", "supplied by the installation");
    SingleInstanceGuard running(kInstanceName);

    EarlyRun first = runEarly();
    EXPECT_TRUE(first.outcome.goOn);
    EXPECT_TRUE(first.shown.isEmpty());
    EXPECT_EQ(test::readFile(paths::programDir() + "/log.txt"), QByteArray("Init OK\n"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Corvala Vovur"));

    ASSERT_TRUE(running.acquire());
    EarlyRun second = runEarly();
    EXPECT_FALSE(second.outcome.goOn);
    EXPECT_EQ(second.outcome.exitCode, 0);
    EXPECT_TRUE(second.shown.isEmpty());
}

// The real program, driven as a script would drive it.
class ProgramRun : public ::testing::Test {
protected:
    QProcess* start(const QString& home)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVALAFLEXO_HOME", home);
        env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
        process->setProcessEnvironment(env);
        process->start(test::builtProgramDir() + "/CorvalaFlexo", {});
        processes.emplace_back(process);
        return process;
    }
    void TearDown() override
    {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramRun, MissingLanguageDatabasePrintsDataNotFoundAndExitsWithOne)
{
    QProcess* program = start(test::homeDir());
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_TRUE(program->readAllStandardError().contains("Data not found!!!"));
}

TEST_F(ProgramRun, UnwritableLogPrintsItsMessageAndEndsCleanly)
{
    QDir().mkpath(test::homeDir() + "/log.txt");
    QProcess* program = start(test::homeDir());
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(program->readAllStandardError().contains("Cannot create log file!!!"));
}

TEST_F(ProgramRun, SecondInstanceEndsAtOnceWithoutShowingAnything)
{
    test::installLanguageDatabase();
    QProcess* first = start(test::homeDir());
    ASSERT_TRUE(first->waitForStarted());
    // The first instance has its lock once "Init OK" is in its log.
    for (int i = 0; i < 200 && !test::readFile(test::homeDir() + "/log.txt").contains("Init OK"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(test::readFile(test::homeDir() + "/log.txt").contains("Init OK"));

    const QString otherHome = test::scratchDir("second");
    QDir().mkpath(otherHome + "/Language");
    QFile::copy(test::homeDir() + "/Language/l1.db", otherHome + "/Language/l1.db");
    QProcess* second = start(otherHome);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardError().isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running);
}
