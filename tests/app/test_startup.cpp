#include "app/containerform.h"
#include "app/frmsplash.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/logobj.h"
#include "app/qavdatadm.h"
#include "app/shutdownorder.h"
#include "app/startup.h"
#include "tests/support/windowstandins.h"
#include "platform/atomicfile.h"
#include "platform/widgets/reportprinters.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "platform/startuplog.h"
#include "tests/support/privatexserver.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QFile>
#include <QAction>
#include <QElapsedTimer>
#include <QImage>

#include <array>

using namespace corvala;

namespace {
// What one early start gives back: whether to go on and with which exit code, and the texts of the
// boxes it showed.
struct EarlyRun {
    StartupOutcome outcome;
    QStringList shown;
};

// Log, guard and recorder live just for this call. The instance lock is therefore free again on
// return, and a test can call this repeatedly in one process without the next start being refused.
EarlyRun runEarly()
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    StartupLog log;
    SingleInstanceGuard guard(kInstanceName);
    // Braced initialisers are evaluated from left to right, so the recorder is read after the
    // start has finished. Swapping the two members would collect the texts too early.
    EarlyRun run{RunEarlyStartup(log, guard), recorder.texts()};
    return run;
}

// The log lines expected between "Init OK" and the printer count, in creation order. The scripted
// run compares them exactly, so a window created at another point has to move here too.
QStringList createdWindowLines()
{
    return {"TFrmContainer OK", "TfrmMain OK", "TFrmFormat OK", "TFrmSplash.Create OK", "TFrmGrid OK",
            "TFrmTarget OK", "TFrmSelectTarget OK", "TFrmActSettings OK", "TQavDataDm OK", "TfrmDriver OK",
            "TfrmPTSettings OK", "TFrmOptions OK", "FrmMain.InitCustDB OK", "TFrmCustomer OK", "TFrmOrders OK",
            "TFrmOrdersSelect OK", "TFrmUserSelect OK", "TFrmConfirm OK", "TFrmEdit OK", "TFrmFilterCusto OK",
            "TFrmFilterOrder OK", "TFrmCurveInsert OK", "TFrmCurveSelect OK", "TFrmSingleInput OK",
            "TFrmComment OK", "TFrmCurve OK", "TFrmPrintSelect OK", "TFrmImportRef OK", "TfrmCurveMeas OK",
            "TFrmImg OK", "TFrmSearch OK", "TFrmCurveCompare OK", "TFrmTree OK"};
}

// These follow the printer count when there is a printer and every report form could be made. With
// a count of 0 none of them appears.
QStringList reportFormLines()
{
    return {"TFrmPrintList OK", "TFrmPrintImg OK", "TFrmPrintCust OK", "TFrmPrintOrder OK",
            "TFrmPrintCurve OK", "TFrmPrintOrdImg OK", "TFrmPrintTarget OK", "TFrmPrintCompChart OK"};
}

QStringList shutdownLines(bool realMeasuringWindow)
{
    QStringList lines{"----TFrmContainer.FormClose-----", "FrmGrid.Visible OK"};
    // The real measuring window's own release, step by step.
    if (realMeasuringWindow)
        lines << "InitMeas OK" << "CloseImgWindows OK" << "FrmImgWindow OK" << "DirectShow close OK"
              << "Errlog close OK" << "FrmGrid.sgValue.UnHideColumn OK" << "FrmGrid.sgValue.SaveColSizes OK"
              << "gPNG.Free OK" << "IBild.free OK" << "gslJobId.Free OK" << "gslCurveId.Free OK";
    lines << "FrmMain.Uninit OK";
    // The names come from the program's own ShutdownCloseOrder(), so a window added there is
    // expected here as well. For the real measuring window, the lines of its own close handler
    // come before its "frmMain.Close OK".
    for (const QString& name : ShutdownCloseOrder()) {
        if (realMeasuringWindow && name == "frmMain")
            lines << "----TfrmMain.FormClose-----" << "gCap.Free-----" << "----TfrmMain.FormClose-OK";
        lines << name + ".Close OK";
    }
    lines << "TFrmContainer.FormClose OK";
    return lines;
}

QStringList logLines()
{
    return QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt")).split('\n', Qt::SkipEmptyParts);
}

// A value that was never written comes back as an empty string, which the test with the write
// fault uses to see that nothing was stored.
QString registryView(const char* name)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QString::fromLatin1(name), value);
    return value.toString();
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
    // A folder with the log's name makes opening the file fail whatever rights the user has. The
    // language database is still absent here, so getting this message and exit code 0 shows that
    // the log is checked before the data.
    QDir().mkpath(paths::programDir() + "/log.txt");
    EarlyRun noLog = runEarly();
    EXPECT_FALSE(noLog.outcome.goOn);
    EXPECT_EQ(noLog.outcome.exitCode, 0);
    EXPECT_EQ(noLog.shown, QStringList{"Cannot create log file!!!"});
}

TEST(EarlyStartup, MakesTheFoldersItOwnsAndTellsOnceOfOneItCannotMake)
{
    test::installLanguageDatabase();
    EarlyRun made = runEarly();
    EXPECT_TRUE(made.outcome.goOn);
    EXPECT_TRUE(made.shown.isEmpty());
    for (const QString& folder : paths::ownedFolders())
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();

    // A file in the way of each in turn: its message, also in the log, and
    // the end with exit code 1.
    for (const QString& folder : paths::ownedFolders()) {
        SCOPED_TRACE(folder.toStdString());
        // The folder has to go first, because a file cannot be written under the name of an
        // existing folder.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        test::writeFile(folder, "in the way");
        EarlyRun stopped = runEarly();
        EXPECT_FALSE(stopped.outcome.goOn);
        EXPECT_EQ(stopped.outcome.exitCode, 1);
        const QString told = paths::folderNotMadeText(folder);
        EXPECT_TRUE(told.contains(folder));
        EXPECT_EQ(stopped.shown, QStringList{told});
        // The log holds this one message: the "Init OK" of the earlier good start is gone and no
        // new one has been added.
        EXPECT_EQ(logLines(), QStringList{told});
        // The folder is put back so that in the next round the next folder is the only obstacle.
        QFile::remove(folder);
        QDir().mkpath(folder);
    }
}

TEST(EarlyStartup, ADatabaseThatCannotBeUsedIsToldOnceLoggedAndLeftAsItWas)
{
    test::installLanguageDatabase();
    QDir().mkpath(paths::dataDir());
    const QString file = MainDatabaseFile();
    {
        // The inner block ends the module and its query before the file is read as the sound copy,
        // so the bytes are taken from a database nobody is working on.
        TQavDataDm module;
        QSqlQuery fill(module.db());
        ASSERT_TRUE(fill.exec("create table filler (text)"));
        // 200 rows of 400 characters are 80000 bytes of text, which carries the file past the
        // 60000 checked below. Half of such a file is still large, so the truncated case is a
        // database cut off in the middle and not an almost empty one.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(fill.exec(QStringLiteral("insert into filler values ('%1')")
                                      .arg(QString(400, QChar('a' + i % 26)))));
    }
    const QByteArray sound = test::readFile(file);
    ASSERT_GT(sound.size(), 60000);
    EXPECT_TRUE(runEarly().outcome.goOn) << "a sound database goes on";

    // The noise is computed, not drawn at random, so each run tests the same bytes. For i = 0 the
    // product of 13 and the multiplier wraps to 147926525, whose top byte is 8. The largest i,
    // 49151, gives 389226782 before the unsigned multiplication, which still fits an int.
    QByteArray random(49152, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) * 2654435761u >> 24);
    const std::pair<const char*, QByteArray> damaged[] = {
        {"random bytes", random},
        {"truncated", sound.left(sound.size() / 2)},
        {"zeroed", QByteArray(sound.size(), '\0')}};
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        test::writeFile(file, bytes);
        // Both logs are removed so that the single line expected in each can only come from this
        // round.
        QFile::remove(paths::programDir() + "/log.txt");
        QFile::remove(paths::logDir() + "/ERRLOG.txt");
        EarlyRun stopped = runEarly();
        EXPECT_FALSE(stopped.outcome.goOn);
        EXPECT_EQ(stopped.outcome.exitCode, 1);
        ASSERT_EQ(stopped.shown.size(), 1);
        const QString told = stopped.shown[0];
        const QString expected = "The database " + QDir::toNativeSeparators(file) + " cannot be opened: it is damaged";
        EXPECT_TRUE(told.startsWith(expected))
            << told.toStdString();
        EXPECT_EQ(logLines(), QStringList{told});
        const QString errlog = QString::fromUtf8(test::readFile(paths::logDir() + "/ERRLOG.txt"));
        EXPECT_TRUE(errlog.startsWith("1\t") && errlog.endsWith("\t" + told + "\n")) << errlog.toStdString();
        EXPECT_EQ(test::readFile(file), bytes) << "the file is never written over";
    }

    // The language table damaged in the same ways ends the start the same way.
    test::writeFile(file, sound);
    const QString language = LanguageFile();
    const QByteArray languageSound = test::readFile(language);
    // The main database is sound again at this point, so the language file is the only thing that
    // can stop the start.
    for (const QByteArray& bytes : {random, languageSound.left(languageSound.size() / 2)}) {
        test::writeFile(language, bytes);
        QFile::remove(paths::logDir() + "/ERRLOG.txt");
        EarlyRun stopped = runEarly();
        EXPECT_FALSE(stopped.outcome.goOn);
        EXPECT_EQ(stopped.outcome.exitCode, 1);
        ASSERT_EQ(stopped.shown.size(), 1);
        EXPECT_TRUE(stopped.shown[0].startsWith("The database " + QDir::toNativeSeparators(language) + " cannot be opened"))
            << stopped.shown[0].toStdString();
        EXPECT_TRUE(test::readFile(paths::logDir() + "/ERRLOG.txt").contains(language.toUtf8()));
    }
}

TEST(EarlyStartup, GoesOnWithItsLogLineAndRefusesASecondInstance)
{
    test::writeFile(paths::languageDir() + "/L1.DB", "supplied by the installation");
    // Constructed here but not yet acquired, so the first start can still take the lock. It is
    // acquired further down, after the guard inside runEarly() has released it.
    SingleInstanceGuard running(kInstanceName);

    EarlyRun first = runEarly();
    EXPECT_TRUE(first.outcome.goOn);
    EXPECT_TRUE(first.shown.isEmpty());
    EXPECT_EQ(test::readFile(paths::programDir() + "/log.txt"), QByteArray("Init OK\n"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Corvala Vovur"));

    ASSERT_TRUE(running.acquire());
    // The lock is now held by another guard in this same process, and that is enough to refuse the
    // start. The refusal is silent: no box, and exit code 0 as for a normal end.
    EarlyRun second = runEarly();
    EXPECT_FALSE(second.outcome.goOn);
    EXPECT_EQ(second.outcome.exitCode, 0);
    EXPECT_TRUE(second.shown.isEmpty());
}

// The real program, driven as a script would drive it, on a calibrated device.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file goes to the current folder, not to the program's home folder. Without
        // the calibration value in it the program would open its first-start dialog, and most runs
        // below would never get to their windows.
        test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=3000\n");
    }
    // Starts the program with the given home folder and returns without waiting. The process
    // belongs to the processes list, so the returned pointer is borrowed and stays valid until the
    // fixture is destroyed.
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
    // Runs the program to its end, which must be an ordered one with exit
    // code 1, and gives the dialog lines it printed.
    QStringList boxesOfARunThatEndsWithOne(QString& errors)
    {
        QProcess* program = start(test::homeDir());
        // ADD_FAILURE is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a list.
        if (!program->waitForFinished(20000))
            ADD_FAILURE() << "the program did not end";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 1);
        errors = QString::fromUtf8(program->readAllStandardError());
        // The dialog lines are picked out by their opening bracket. The complete error output goes
        // back through the parameter, so that a failing test can print it.
        return errors.split('\n').filter(QRegularExpression("^\\["));
    }
    void TearDown() override
    {
        // Some tests leave a program running on purpose, such as the first instance in the
        // second-instance test. Waiting after the kill makes sure it is gone, and its lock with
        // it, before the next test starts; for a process that has already ended both calls do
        // nothing.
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

    // The second start gets a home folder of its own with a language database in it. Missing data
    // therefore cannot be what ends it, and the lock is shown to hold across different program
    // folders.
    const QString otherHome = test::scratchDir("second");
    QDir().mkpath(otherHome + "/Language");
    QFile::copy(test::homeDir() + "/Language/l1.db", otherHome + "/Language/l1.db");
    QProcess* second = start(otherHome);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardError().isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running);

    // A second start from the same folder leaves the running instance's log alone.
    const QByteArray runningLog = test::readFile(test::homeDir() + "/log.txt");
    // Afterwards the log is compared by its beginning and not for equality, because the first
    // instance is still running and may have added lines in the meantime.
    QProcess* third = start(test::homeDir());
    ASSERT_TRUE(third->waitForFinished(20000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_TRUE(test::readFile(test::homeDir() + "/log.txt").startsWith(runningLog));
}

namespace {

// Polls for up to 600 times 50 ms, which is 30 seconds, and returns without a word if the line
// never comes. The caller has to look at the log again to tell success from a timeout.
void waitForLogLine(const QString& log, const char* line)
{
    for (int i = 0; i < 600 && !test::readFile(log).contains(line); ++i)
        QThread::msleep(50);
}

// Gives the placement as one text in the order of the names, for example "40,30,700,300,0", or an
// empty text when the window has stored nothing. The conversion to a signed number matters for
// windows left of or above the screen: a stored 4294967286 reads as -10.
QString storedPlacement(const char* form)
{
    const auto key = RegKey::openReadOnly(
        HKEY_CURRENT_USER, QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\Window\\") + QString::fromLatin1(form));
    QStringList values;
    for (const char* name : {"Left", "Top", "Width", "Height", "State"}) {
        const auto value = key ? key->value(QString::fromLatin1(name)) : std::nullopt;
        if (value)
            values << QString::number(qint32(value->number));
    }
    return values.join(',');
}

// Counterpart of storedPlacement: the five numbers must come in the order of these names. A
// negative position is stored as its unsigned 32-bit equivalent and becomes negative again when
// read.
void storePlacement(const char* form, std::array<int, 5> values)
{
    const RegKey key = RegKey::openForWrite(
        HKEY_CURRENT_USER, QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\Window\\") + QString::fromLatin1(form));
    const char* names[] = {"Left", "Top", "Width", "Height", "State"};
    for (int i = 0; i < 5; ++i)
        key.setDword(QString::fromLatin1(names[i]), quint32(values[size_t(i)]));
}

// Runs the tool with the environment of the private server, so that searches and key presses go to
// that display and not to the desktop of whoever runs the tests. A search that finds nothing gives
// an empty text.
QString xdotool(const test::PrivateXServer& x, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(x.environment());
    tool.start("xdotool", arguments);
    tool.waitForFinished(20000);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

// Keys to the frame window, as the operator presses them.
void pressInFrame(const test::PrivateXServer& x, const QStringList& keys)
{
    // With --sync the search waits until a matching window is visible, so it may be called while
    // the frame is still appearing. Several ids can come back, one to a line, and the last one is
    // used.
    const QStringList frames =
        xdotool(x, {"search", "--sync", "--onlyvisible", "--name", "Corvala Vovur"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(frames.isEmpty());
    // The keys go to whichever window has the focus, so the frame must be active before the first
    // one is sent. With an empty key list this activation is all that happens.
    xdotool(x, {"windowactivate", "--sync", frames.last()});
    for (const QString& key : keys) {
        xdotool(x, {"key", key});
        // The pause lets a menu open before the key meant for it arrives, as with "alt+o" followed
        // by "s".
        QThread::msleep(400);
    }
}
}  // namespace

// Adds a private X server with a window manager to ProgramRun, for what the scripted mode cannot
// show: real dialogs waiting for an answer, key presses and window placements. The program runs
// here without the non-interactive setting.
class ProgramOnADisplay : public ProgramRun {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine without these
        // tools reports a skip instead of a failure.
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty()
            || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
        ProgramRun::SetUp();
        test::installLanguageDatabase();
        QDir().mkpath(test::homeDir() + "/data");
        QDir().mkpath(paths::logDir());
        ASSERT_TRUE(x.start());
        ASSERT_TRUE(x.startWindowManager());
    }
    // The virtual camera is a QM150: its registers are programmed again while
    // the plate-type dialog closes, with a wait that dispatches events.
    static QString virtualCamera()
    {
        const QString camera = test::scratchDir("camera");
        QImage picture(640, 480, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        picture.save(camera + "/plate.png");
        test::writeFile(camera + "/current", "plate.png\n");
        return camera;
    }
    // Returns once the log holds the last line of the start-up, so a caller may send keys or
    // signals at once. A log left by an earlier run would satisfy the wait too early and has to be
    // removed before each further start.
    QProcess* startOnDisplay()
    {
        const QString cameraFolder = virtualCamera();
        QProcess* program = new QProcess;
        processes.emplace_back(program);
        QProcessEnvironment env = x.environment();
        env.insert("CORVALAFLEXO_HOME", test::homeDir());
        env.remove("CORVALAFLEXO_NONINTERACTIVE");  // the dialogs wait for their operator
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("CORVALAFLEXO_VIRTUAL_CAMERA", cameraFolder);
        program->setProcessEnvironment(env);
        program->start(test::builtProgramDir() + "/CorvalaFlexo", {});
        waitForLogLine(log(), "FrmMain.InitCam OK");
        // An EXPECT, since this function returns a value; the log and the error output are added
        // to show how far the start-up came.
        EXPECT_TRUE(test::readFile(log()).contains("FrmMain.InitCam OK"))
            << test::readFile(log()).toStdString() << program->readAllStandardError().toStdString();
        QThread::msleep(500);
        return program;
    }
    void closeAsTheUserDoes(QProcess* program)
    {
        program->terminate();
        ASSERT_TRUE(program->waitForFinished(20000));
        EXPECT_EQ(program->exitCode(), 0);
    }
    static QString log() { return test::homeDir() + "/log.txt"; }
    test::PrivateXServer x;
};

TEST_F(ProgramOnADisplay, ALostDisplayRunsTheWholeShutdownWithTheCameraOnOrADialogOpen)
{
    // Makes the results table open at each start. Its placement can then be expected after the
    // shutdown, along with View0 still being "1".
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "View0", "1", RegBinaryText);

    const std::pair<const char*, QStringList> cases[] = {
        {"camera on", {}},
        {"settings dialog open", {"alt+o", "s"}},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        // Otherwise the "FrmMain.InitCam OK" of the previous round would end the wait before the
        // new program has its windows.
        QFile::remove(log());
        QProcess* program = startOnDisplay();
        pressInFrame(x, keys);
        x.server.terminate();  // the display goes away under the running program
        ASSERT_TRUE(program->waitForFinished(10000)) << "the program hangs without its display";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        const QStringList lines = logLines();
        // Exactly one start of the shutdown is allowed: losing the display, possibly with a dialog
        // open, must not send the program through it a second time.
        EXPECT_EQ(lines.filter("----TFrmContainer.FormClose-----").size(), 1);
        EXPECT_EQ(lines.last(), "TFrmContainer.FormClose OK") << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("frmPTSettings.Close OK"));
        EXPECT_EQ(registryView("View0"), "1");
        EXPECT_FALSE(storedPlacement("frmMain").isEmpty());
        EXPECT_FALSE(storedPlacement("FrmGrid").isEmpty());
        // Drops the placements stored in this round, so that the next round passes only if it
        // writes its own. View0 is kept under the other root key and stays in force.
        QFile::remove(registryFilePath(HKEY_CURRENT_USER));
        // The old server and window manager must have ended before the same object starts new
        // ones.
        x.server.waitForFinished(5000);
        x.windowManager.waitForFinished(5000);
        ASSERT_TRUE(x.start());
        ASSERT_TRUE(x.startWindowManager());
    }

    // The lock went with the process: the next start runs.
    QFile::remove(log());
    QProcess* again = startOnDisplay();
    closeAsTheUserDoes(again);
}

// SIGTERM while a start-up box waits for its answer: the box closes as
// cancelled, so do the ones the start-up still opens, and the program ends
// within seconds, its lock free, its settings as they were.
TEST_F(ProgramOnADisplay, ATerminateRequestWhileAStartUpBoxIsOpenEndsTheProgramInOrder)
{
    // One kind of box: window is the pattern its title must match in the xdotool search, and
    // prepare creates the condition that brings the box up.
    struct Case {
        const char* name;
        QString window;
        std::function<void()> prepare;
    };
    const QString flexIni = QDir::current().filePath("Flex.ini");
    const Case cases[] = {
        {"first-start dialog", "^Please insert", [&] { test::writeFile(flexIni, "[Flex]\nMethod=4\n"); }},
        {"code-page notice", "^Corvala Vovur$",
         [&] {
             test::writeFile(flexIni, "[Flex]\nPixelperinch334=3000\nMethod=4\n");
             qputenv("CORVALAFLEXO_CODEPAGE", "1252");
             RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "6", RegBinaryText);
         }},
        {"error box", "^Corvala Vovur$",
         [] {
             // A database of another layout: the windows' queries fail on it.
             {
                 // The connection object sits in its own block because Qt wants no QSqlDatabase
                 // copies left when removeDatabase() is called; otherwise it warns that the
                 // connection is still in use.
                 QSqlDatabase foreign = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                 foreign.setDatabaseName(paths::dataDir() + "/CorvalaFlexo.db");
                 ASSERT_TRUE(foreign.open());
                 QSqlQuery(foreign).exec("create table parameters (unrelated)");
                 foreign.close();
             }
             QSqlDatabase::removeDatabase("foreign");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log());
        c.prepare();
        // Read after prepare, so this is the state in which the program finds its settings. The
        // interrupted start-up must leave exactly these bytes.
        const QByteArray settings = test::readFile(flexIni);
        QProcess* program = new QProcess;
        processes.emplace_back(program);
        QProcessEnvironment env = x.environment();
        env.insert("CORVALAFLEXO_HOME", test::homeDir());
        env.remove("CORVALAFLEXO_NONINTERACTIVE");
        env.insert("QT_QPA_PLATFORM", "xcb");
        program->setProcessEnvironment(env);
        program->start(test::builtProgramDir() + "/CorvalaFlexo", {});
        QString box;
        // The search runs without --sync and so returns at once when there is no match, which lets
        // the loop limit the wait: 200 pauses of 100 ms make about 20 seconds.
        for (int i = 0; i < 200 && box.isEmpty(); ++i, QThread::msleep(100))
            box = xdotool(x, {"search", "--onlyvisible", "--name", c.window});
        ASSERT_FALSE(box.isEmpty()) << program->readAllStandardError().toStdString();

        program->terminate();
        ASSERT_TRUE(program->waitForFinished(5000)) << "the start-up waits for someone to answer its box";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
        const QStringList lines = logLines();
        EXPECT_TRUE(lines.contains("----Terminate request during start-up-----")) << lines.join('\n').toStdString();
        // This line would come late in the start-up and the next one opens the normal shutdown.
        // Both must be missing, because the start was given up before the windows were ready for
        // use.
        EXPECT_FALSE(lines.contains("FrmContainer.DisableCloseButton OK"));
        EXPECT_FALSE(lines.contains("----TFrmContainer.FormClose-----"));
        EXPECT_EQ(test::readFile(flexIni), settings);
        // Acquiring the lock here proves that the ended program has released it. The guard goes at
        // the end of the round, so the next program can start.
        SingleInstanceGuard next(kInstanceName);
        EXPECT_TRUE(next.acquire());

        // Undoes the preparations of all the cases, whichever one has just run. Anything left over
        // could bring up its box in the next round ahead of the one being waited for.
        qunsetenv("CORVALAFLEXO_CODEPAGE");
        QFile::remove(paths::dataDir() + "/CorvalaFlexo.db");
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "1", RegBinaryText);
        test::writeFile(flexIni, "[Flex]\nPixelperinch334=3000\n");
    }
}

TEST_F(ProgramOnADisplay, WindowsComeBackWhereTheyWereAndNeverShownOnesStoreNothing)
{
    // The results table was open at the last shutdown, at this placement.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "View0", "1", RegBinaryText);
    storePlacement("FrmGrid", {40, 30, 700, 300, 0});
    QProcess* program = startOnDisplay();
    pressInFrame(x, {"alt+w", "t"});  // Window > Table hides it, storing where it is
    closeAsTheUserDoes(program);
    // The same five numbers must come back. A placement that gained the width of the window border
    // at each save, for example, would differ here.
    EXPECT_EQ(storedPlacement("FrmGrid"), "40,30,700,300,0");
    // A plain start shows no curve measurement, target or image window.
    for (const char* never : {"frmCurveMeas", "FrmTarget", "FrmImg", "FrmActSettings"})
        EXPECT_EQ(storedPlacement(never), "") << never;

    // Shown for the first time, the table comes at its designed size.
    QFile::remove(registryFilePath(HKEY_CURRENT_USER));
    QFile::remove(log());
    program = startOnDisplay();
    // The table was hidden when the first run closed, so the same menu keys that hid it then show
    // it now.
    pressInFrame(x, {"alt+w", "t"});
    closeAsTheUserDoes(program);
    const QStringList table = storedPlacement("FrmGrid").split(',');
    ASSERT_EQ(table.size(), 5);
    // Entries 2 and 3 are the width and the height, following the order in which storedPlacement
    // joins the values.
    EXPECT_GE(table[2].toInt(), 760);
    EXPECT_LT(table[2].toInt(), 780);
    EXPECT_GE(table[3].toInt(), 360);
    EXPECT_LT(table[3].toInt(), 400);
}

TEST_F(ProgramRun, AFolderThatCannotBeMadeIsToldOnceAndTheProgramEndsReleasingItsLock)
{
    test::installLanguageDatabase();
    // A plain file under the folder's name keeps the program from making the folder.
    test::writeFile(paths::dataDir(), "in the way");
    QString errors;
    const QStringList boxes = boxesOfARunThatEndsWithOne(errors);
    ASSERT_EQ(boxes.size(), 1) << errors.toStdString();
    EXPECT_TRUE(boxes[0].endsWith(paths::folderNotMadeText(paths::dataDir()))) << errors.toStdString();
    SingleInstanceGuard next(kInstanceName);
    EXPECT_TRUE(next.acquire());
}

TEST_F(ProgramRun, ADamagedDatabaseIsToldInOneLineAndTheProgramEndsInOrder)
{
    test::installLanguageDatabase();
    QDir().mkpath(paths::dataDir());
    const QByteArray zeroed(40960, '\0');
    test::writeFile(MainDatabaseFile(), zeroed);
    QString errors;
    const QStringList boxes = boxesOfARunThatEndsWithOne(errors);
    ASSERT_EQ(boxes.size(), 1) << errors.toStdString();
    EXPECT_TRUE(boxes[0].contains("The database " + MainDatabaseFile() + " cannot be opened")) << errors.toStdString();
    EXPECT_TRUE(test::readFile(paths::logDir() + "/ERRLOG.txt").contains("cannot be opened"));
    // The program must report the damage without touching the file: no new database may be laid
    // over it.
    EXPECT_EQ(test::readFile(MainDatabaseFile()), zeroed);
    SingleInstanceGuard next(kInstanceName);
    EXPECT_TRUE(next.acquire());
}

// The sample run of the README leaves its database, logs, registry, pictures
// and settings in the program folder; a copy made for a test takes none of it.
TEST_F(ProgramRun, ACopyOfTheProgramFolderTakesWhatTheBuildLaidOutNeverWhatARunLeft)
{
    const QList<test::ProgramFolderItem> items = test::builtProgramFolderItems();
    ASSERT_FALSE(items.isEmpty());
    QStringList shipped;
    for (const test::ProgramFolderItem& item : items) {
        EXPECT_TRUE(QFileInfo::exists(test::builtProgramDir() + "/" + item.path)) << item.path.toStdString();
        // Items of this kind must exist in the built folder, but they are left out of the list
        // that the copy is compared with.
        if (item.kind == test::ProgramFolderItem::Kind::Program)
            continue;
        // A file comes with the folders it lies in.
        for (QString path = item.path; path != "."; path = QFileInfo(path).path())
            shipped << path;
    }
    // Files in the same folder each add that folder. "Language/l1.db" gives itself and "Language",
    // whose own path is "." and ends the loop. Duplicates are removed and the rest sorted because
    // the final comparison is of the joined text.
    shipped.removeDuplicates();
    shipped.sort();

    // This folder is used for a real run before it serves as the source of the second copy, so it
    // holds both what was laid out and what a run leaves.
    const QString used = test::scratchDir("used");
    test::copyBuiltProgramFolder(used);
    QProcess* program = start(used);
    const QString log = used + "/log.txt";
    for (int i = 0; i < 400 && !test::readFile(log).contains("FrmMain.InitCam OK"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(test::readFile(log).contains("FrmMain.InitCam OK")) << test::readFile(log).toStdString();
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(20000));
    // Makes sure that the run did leave something behind, since the later comparison would prove
    // nothing about a folder that was never used.
    for (const char* left : {"data/CorvalaFlexo.db", "Log/ERRLOG.txt", "log.txt"})
        EXPECT_TRUE(QFileInfo::exists(used + "/" + left)) << left;
    // What the runs of the samples leave besides.
    for (const char* left : {"registry/HKLM.reg", "Img/1-000001.png", "Img/1-000002.png.pending", "Flex.ini",
                             "Samples/current"})
        test::writeFile(used + "/" + left, "left by a run");

    const QString copy = test::scratchDir("copy");
    test::copyBuiltProgramFolder(copy, used);
    QStringList copied;
    // Folders and hidden entries are listed too, so even an empty folder or a dot file carried
    // over from the run would show up as a difference.
    for (QDirIterator it(copy, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        copied << QDir(copy).relativeFilePath(it.next());
    copied.sort();
    // Compared as one text with an entry per line, for which a failing check shows the differing
    // lines.
    EXPECT_EQ(copied.join('\n').toStdString(), shipped.join('\n').toStdString());
}

TEST_F(ProgramRun, AFirstStartWithoutCalibrationCodeEndsInOrderAndReleasesItsLock)
{
    test::installLanguageDatabase();
    QDir().mkpath(test::homeDir() + "/data");
    // SetUp has written the calibrated settings file; removing it makes this a first start.
    QFile::remove(QDir::current().filePath("Flex.ini"));
    QProcess* program = start(test::homeDir());  // the scripted dialog closes without a code
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    // In a full start-up the next line would be "FrmSplash.Close OK". The log ending here shows
    // that the program stops at this point when no calibration code is given, yet with exit code
    // 0.
    EXPECT_EQ(lines.last(), "FrmContainer.repaint OK");
    SingleInstanceGuard next(kInstanceName);
    EXPECT_TRUE(next.acquire());
}

TEST_F(ProgramRun, ScriptedRunWritesEveryStartupLineAndShutsDownInOrderOnSigterm)
{
    test::installLanguageDatabase();
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "View0", "1", RegBinaryText);
    QProcess* program = start(test::homeDir());
    ASSERT_TRUE(program->waitForStarted());
    const QString log = test::homeDir() + "/log.txt";
    for (int i = 0; i < 400 && !test::readFile(log).contains("FrmMain.InitCam OK"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(test::readFile(log).contains("FrmMain.InitCam OK")) << test::readFile(log).toStdString();
    // The awaited line is written while the start-up is still finishing, so the signal is held
    // back a little to reach a program that is up and running.
    QThread::msleep(200);

    program->terminate();  // SIGTERM: closed as the user closes the frame
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    QStringList expected{"Init OK"};
    expected << createdWindowLines() << "Printer.Printer.count 1" << reportFormLines();
    // Flex.ini lives in the current folder, not in the program folder.
    const QString current = QDir::currentPath();
    // If the two folders were the same, the two lines expected next could not show which of them
    // the program had used.
    ASSERT_NE(current, test::homeDir());
    expected << "FrmMain.homedir:" + current << "FrmMain.INIFILE:" + current + "/Flex.ini";
    expected << "FrmContainer.initlanguage OK" << "FrmContainer.show OK" << "FrmContainer.repaint OK"
             << "FrmSplash.Close OK" << "FrmMain.wndSize.Restore OK" << "FrmContainer.DisableCloseButton OK"
             << "FrmGrid.Show OK" << "FrmMain.Show OK" << "FrmMain.InitCam OK";
    expected << shutdownLines(true);
    // Lines starting with two dashes but not four are dropped before the comparison. The marker
    // "----TFrmContainer.FormClose-----" has four and stays in.
    QStringList lines = logLines();
    // The language load leaves its own lines between the load and its "OK".
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("--") && !l.startsWith("----"); }),
                lines.end());
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
    // The results table was open at shutdown, the advanced settings were not.
    EXPECT_EQ(registryView("View0"), "1");
    // Both values are written at shutdown from what was open then, so a closed window is recorded
    // as "0" and not just left out.
    EXPECT_EQ(registryView("View1"), "0");
}

// A registry file set aside and a value too large to be read are each told
// in log.txt and the error log, naming the file.
TEST_F(ProgramRun, RegistryFilesSetAsideAndValuesRefusedAreToldInBothLogs)
{
    test::installLanguageDatabase();
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "View0", "1", RegBinaryText);
    QFile hklm(registryFilePath(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(hklm.open(QIODevice::Append));
    // A single value of 50 * 1024 * 1024 = 52428800 characters, appended behind the good entry so
    // that the file holds one value to keep and one to refuse.
    hklm.write("\"Huge\"=\"" + QByteArray(50 * 1024 * 1024, 'x') + "\"\n");
    hklm.close();
    QByteArray garbage(4000, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 13);
    test::writeFile(registryFilePath(HKEY_CURRENT_USER), garbage);

    QProcess* program = start(test::homeDir());
    const QString log = test::homeDir() + "/log.txt";
    for (int i = 0; i < 400 && !test::readFile(log).contains("FrmMain.InitCam OK"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(test::readFile(log).contains("FrmMain.InitCam OK")) << test::readFile(log).toStdString();
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitCode(), 0);

    const QString errors = QString::fromUtf8(test::readFile(paths::logDir() + "/ERRLOG.txt"));
    const QStringList told = logLines().filter("Registry file");
    // Three messages are expected: one for the refused value and one for each of the two files set
    // aside. Each must also stand in the error log, word for word.
    ASSERT_EQ(told.size(), 3) << told.join('\n').toStdString();
    for (const QString& line : told)
        EXPECT_TRUE(errors.contains(line)) << line.toStdString();
    EXPECT_EQ(told.filter("\"Huge\"").size(), 1);
    EXPECT_EQ(told.filter(registryFilePath(HKEY_LOCAL_MACHINE) + ".bad").size(), 1);
    EXPECT_EQ(told.filter(registryFilePath(HKEY_CURRENT_USER) + ".bad").size(), 1);
    // The unreadable file must survive under its new name with its bytes unchanged.
    EXPECT_EQ(test::readFile(registryFilePath(HKEY_CURRENT_USER) + ".bad"), garbage);
    // View0 is written again at shutdown from what was open, so "1" also shows that the good entry
    // had been read at the start in spite of its damaged neighbour.
    EXPECT_EQ(registryView("View0"), "1");
}

// The window start-up in this process, over stand-in windows.
class WindowStartup : public ::testing::Test {
protected:
    // The windows are reached through globals and outlive RunWindowStartup(), so they are freed
    // here, while the factory member still exists and before the next test builds its own.
    void TearDown() override { FreeProgramWindows(); }
    // Runs one window start-up with the fixture's factory and the given printer count. The
    // services only point to the factory, which is a member because it has to last through the
    // whole test.
    bool run(std::function<int()> printers)
    {
        StartupLog log;
        log.create();
        test::installLanguageDatabase();
        StartupServices services = BasicStartupServices();
        services.factory = &factory;
        services.printerCount = std::move(printers);
        return RunWindowStartup(log, services);
    }
    StandInWindowFactory factory;
};

TEST_F(WindowStartup, WithoutPrinterNoReportFormIsMadeAndShutdownStillLogsThem)
{
    // An empty list stands for a machine without printers, while nullopt ends the override. The
    // override is global, so it is lifted right after the start-up to keep it from later tests.
    report::setInstalledPrintersOverride(QStringList{});
    ASSERT_TRUE(run(InstalledPrinterCount));
    report::setInstalledPrintersOverride(std::nullopt);
    EXPECT_TRUE(logLines().contains("Printer.Printer.count 0"));
    EXPECT_FALSE(logLines().contains("TFrmPrintList OK"));
    EXPECT_FALSE(ReportFormsCreated());
    EXPECT_EQ(Windows().FrmPrintList, nullptr);
    EXPECT_TRUE(FrmContainer->isEnabled());
    EXPECT_TRUE(TFrmContainer::FormShowing(Windows().frmMain->form()));
    EXPECT_FALSE(TFrmContainer::FormShowing(Windows().FrmGrid->form()));

    FrmContainer->close();
    const QStringList lines = logLines();
    // Cuts the log at the marker that opens the shutdown, because the start-up lines before it are
    // not compared here.
    const QStringList tail = lines.mid(lines.indexOf("----TFrmContainer.FormClose-----"));
    EXPECT_EQ(tail.join('\n').toStdString(), shutdownLines(false).join('\n').toStdString());
}

TEST_F(WindowStartup, AReportFormThatFailsIsLoggedAndStartupGoesOn)
{
    // Makes every report form as usual except the third in the creation order, which throws. Two
    // forms are then already made when the failure comes.
    struct FailingThirdForm : StandInWindowFactory {
        std::unique_ptr<ReportForm> createReportForm(const QString& className) override
        {
            if (className == "TFrmPrintCust")
                throw std::runtime_error("printer driver refused");
            return StandInWindowFactory::createReportForm(className);
        }
    } failing;
    // Written out instead of calling run(), which would put the fixture's own factory in place of
    // the failing one.
    StartupLog log;
    log.create();
    test::installLanguageDatabase();
    StartupServices services = BasicStartupServices();
    services.factory = &failing;
    services.printerCount = [] { return 2; };
    ASSERT_TRUE(RunWindowStartup(log, services));
    const QStringList lines = logLines();
    const int count = int(lines.indexOf("Printer.Printer.count 2"));
    ASSERT_GE(count, 0);
    // Takes the three lines after the printer count: two forms made, then the error line. The
    // remaining forms are not tried.
    EXPECT_EQ(lines.mid(count + 1, 3),
              (QStringList{"TFrmPrintList OK", "TFrmPrintImg OK", "----ERROR in Printer Form config----"}));
    EXPECT_FALSE(ReportFormsCreated());
    EXPECT_NE(Windows().FrmPrintImg, nullptr);  // forms made so far remain
    EXPECT_EQ(Windows().FrmPrintCust, nullptr);
    EXPECT_TRUE(lines.contains("FrmMain.InitCam OK"));
}

TEST_F(WindowStartup, SplashStaysAtLeastItsMinimumTimeWithoutBlockingEvents)
{
    // Started before the start-up, so the measured time covers all of it, with the splash wait as
    // a part.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run([] { return 1; }));
    EXPECT_GE(clock.elapsed(), TFrmSplash::kMinimumShowMs);
    EXPECT_TRUE(ReportFormsCreated());
    EXPECT_FALSE(FrmSplash->isVisible());
    EXPECT_NE(FrmSplash, nullptr);  // kept for the About box
}

TEST_F(WindowStartup, ResultsTableOpenAtShutdownIsShownAtTheNextStart)
{
    ASSERT_TRUE(run([] { return 1; }));
    FrmContainer->Table1Click();
    FrmContainer->close();
    EXPECT_EQ(registryView("View0"), "1");
    // Stands for the end of the program between the two starts: the second one has to build its
    // windows anew and can know about the open table only from the registry.
    FreeProgramWindows();

    ASSERT_TRUE(run([] { return 1; }));
    EXPECT_TRUE(TFrmContainer::FormShowing(Windows().FrmGrid->form()));
    EXPECT_TRUE(FrmContainer->Table1->isChecked());
    EXPECT_TRUE(logLines().contains("FrmGrid.Show OK"));
    EXPECT_FALSE(logLines().contains("FrmActSettings.Show OK"));
}

TEST(Shutdown, ARegistryThatCannotBeWrittenIsLoggedAndShutdownGoesOn)
{
    StartupLog log;
    log.create();
    {
        // The fault lasts only for this block, so the registry can be read normally afterwards to
        // see that View0 was not stored.
        ScopedWriteFault fault(EACCES, "HKLM.reg");
        EXPECT_NO_THROW(WriteShutdownViews(true, false, log));
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("View0 not written: ")) << lines[0].toStdString();
    // A second message shows that View1 was still tried after View0 had failed.
    EXPECT_TRUE(lines[1].startsWith("View1 not written: "));
    EXPECT_EQ(registryView("View0"), "");

    // No window exists in this set. Closing it must still log a line for each name, which gives 37
    // lines on top of the two messages above.
    ProgramWindows none;
    CloseWindowsInShutdownOrder(none, log);
    EXPECT_EQ(logLines().size(), 2 + 37);
    EXPECT_EQ(logLines().last(), "frmMain.Close OK");
}

TEST_F(WindowStartup, DamageFoundInARegistryFileIsToldThroughTheErrorLog)
{
    const QString hkcu = registryFilePath(HKEY_CURRENT_USER);
    // One good value and one line that cannot be parsed: the good value must be kept and the file
    // set aside as damaged.
    test::writeFile(hkcu, "[HKEY_CURRENT_USER\\Software\\Brennholt]\n\"Kept\"=dword:00000001\nunreadable\n");
    // This access comes upon the damage while there is no error log to tell it to, so the message
    // has to be held until the start-up opens the log.
    RegKey::openForWrite(HKEY_CURRENT_USER, "Software\\Brennholt").setDword("Early", 2);  // before the log is open
    ASSERT_TRUE(run([] { return 1; }));
    ASSERT_NE(Errlog, nullptr);
    EXPECT_EQ(Errlog->Lines.filter(hkcu + ".bad").size(), 1);  // told once the log is open
    // A further write must not report the same damage again, since the file was replaced by a
    // readable one at the first access.
    RegKey::openForWrite(HKEY_CURRENT_USER, "Software\\Brennholt").setDword("Later", 3);
    const QStringList told = Errlog->Lines.filter(hkcu + ".bad");
    EXPECT_EQ(told.size(), 1) << Errlog->Lines.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(hkcu + ".bad"));
    // The value read from the damaged file comes first, then the two written later in their order,
    // which shows that no write lost what was there before.
    EXPECT_EQ(RegKey::openReadOnly(HKEY_CURRENT_USER, "Software\\Brennholt")->valueNames(),
              QStringList({"Kept", "Early", "Later"}));
}
