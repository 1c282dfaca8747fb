// The real program under a window manager, as a user drives it with the
// keyboard and the mouse: a maximised measuring window survives F6 and the
// Window menu; the curve editor's dialogs open above the editor, which is
// kept on top, and take the keys typed; a report preview opened from the
// modal jobs window is above it, pages and closes while the jobs window
// stays open; closed with alt+F4 over the maximised measuring window, it
// leaves the keyboard to the curve-select dialog opened next. A scripted
// run takes the curve-select dialog's curve. The MDI children, as the
// program traces them after each arrangement: a hidden
// table stays hidden, an image window shown from a maximised table comes
// above it, the target window shows whole inside the frame and, maximised,
// takes each F5 F3 F7 patch into its own row. A program ended in target
// mode, or while entering it, starts again with the operator's plate type;
// the plate-type dialog closed without a change keeps the operator's colour.
// Started on a small screen while the window manager is held still (a busy
// machine maximises the frame only after the children were first shown), the
// measuring window lies at its designed size once the frame is maximised and
// stores that size; Cascade with the table shown stores no size below the
// designed ones, and Ctrl+F4 closes the active child. On either screen,
// Window > Horizontal and Vertical with the measuring window, the table and
// a picture cut no child below its smallest size, shown or stored, also
// after a restart; Ctrl+F6 goes round the children and Alt+- opens the
// active one's system menu.

#include "app/qavdata_registry.h"
#include "platform/inifile.h"
#include "tests/support/picturekit.h"
#include "tests/support/programunderwm.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <thread>

using namespace corvala;

namespace {

constexpr const char* kFrameTitle = "^Corvala Vovur [0-9]";

// Runs statements on the program folder's database before the program
// starts (the program creates what is missing when it opens it).
class SeededDatabase {
public:
    SeededDatabase() : name(QStringLiteral("underwm"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(test::homeDir() + "/data/CorvalaFlexo.db");
        db.open();
        QString schema;
        for (const QString& line : QString::fromUtf8(test::readFile(test::sourceDir() + "/app/schema.sql")).split('\n'))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                schema += line + '\n';
        for (const QString& statement : schema.split(';'))
            run(statement);
    }
    ~SeededDatabase() { QSqlDatabase::removeDatabase(name); }

    void run(const QString& statement)
    {
        if (statement.trimmed().isEmpty())
            return;
        QSqlQuery query(QSqlDatabase::database(name));
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    }

    int count(const QString& table)
    {
        QSqlQuery query(QSqlDatabase::database(name));
        query.exec("SELECT COUNT(*) FROM " + table);
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Jobs enough for a job list of more than one page.
    void addJobs(int count)
    {
        for (int i = 1; i <= count; ++i)
            run(QStringLiteral("INSERT INTO orders (Orderno, Name, Qavdate) VALUES ('%1', 'Job %1', '01.02.2026')")
                    .arg(i, 3, 10, QLatin1Char('0')));
    }

    // A standard curve with points every 10 %.
    void addStandardCurve(const QString& curveName)
    {
        run(QStringLiteral("INSERT INTO curve (id, name, orderid) VALUES (1, '%1', 0)").arg(curveName));
        for (int i = 0; i <= 10; ++i)
            run(QStringLiteral("INSERT INTO curved VALUES (1, %1, %2, %2, %3, %3, 0)")
                    .arg(i + 1)
                    .arg(i * 10)
                    .arg(i == 0 || i == 10 ? 0 : 2));
    }

private:
    QString name;
};

// Where the tool buttons are, in the windows' own coordinates.
const QPoint kFrameCurveButton(23, 41);
const QPoint kFrameJobsButton(107, 41);
const QPoint kFrameTargetButton(191, 41);
const QPoint kFrameCustomerButton(149, 41);
const QPoint kFramePrintButton(233, 41);
const QPoint kEditorOpen(24, 22), kEditorNew(66, 22), kEditorImport(192, 22), kEditorCopy(234, 22),
    kEditorPrint(402, 22), kEditorFirstCurve(88, 76);
const QPoint kJobsPrint(360, 41);
const QPoint kPreviewNext(54, 21), kPreviewClose(182, 21);

// The MDI children as the program's last trace line gives them: the
// visible ones from the back to the front, each maximised or not with its
// normal place, the active one and the area's size and screen position.
struct Arrangement {
    struct Child {
        QString name;
        bool maximised = false;
        QRect normal;
        bool minimised = false;
        QSize minimum;
    };
    static QRect rectOf(const QString& text)
    {
        const QStringList place = text.split(',');
        return QRect(place[0].toInt(), place[1].toInt(), place.value(2).section('x', 0, 0).toInt(),
                     place.value(2).section('x', 1, 1).toInt());
    }
    QList<Child> stack;
    QString active;
    QSize area;
    QPoint origin;

    static Arrangement last(const QString& errorOutput)
    {
        Arrangement found;
        const QStringList lines = errorOutput.split('\n');
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (!line->startsWith(QLatin1String("[windows]")))
                continue;
            for (const QString& part : line->split(' ', Qt::SkipEmptyParts).mid(1)) {
                const QStringList fields = part.split(':');
                if (fields[0] == QLatin1String("active"))
                    found.active = fields.value(1);
                else if (fields[0] == QLatin1String("area"))
                    found.area = QSize(fields[1].section('x', 0, 0).toInt(), fields[1].section('x', 1, 1).toInt());
                else if (fields[0] == QLatin1String("origin"))
                    found.origin = QPoint(fields[1].section(',', 0, 0).toInt(), fields[1].section(',', 1, 1).toInt());
                else if (fields.size() >= 3) {
                    Child child{fields[0], fields[1] == QLatin1String("max"), rectOf(fields[2]),
                                fields[1] == QLatin1String("min"), {}};
                    const qsizetype min = fields.indexOf(QStringLiteral("min"), 3);
                    if (min > 0 && min + 1 < fields.size())
                        child.minimum = QSize(fields[min + 1].section('x', 0, 0).toInt(),
                                              fields[min + 1].section('x', 1, 1).toInt());
                    found.stack << child;
                }
            }
            break;
        }
        return found;
    }
    const Child* child(const QString& name) const
    {
        for (const Child& c : stack)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    QString front() const { return stack.isEmpty() ? QString() : stack.last().name; }
};

class ProgramUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::ProgramUnderWm::toolsInstalled())
            GTEST_SKIP() << "Xvfb, openbox, xdotool, xprop and xwininfo are needed";
        ASSERT_TRUE(run.startDisplay());
        test::ProgramUnderWm::copyProgramFolder();
        test::ScreenSpec spec;
        spec.dotArea = 0.3;
        spec.angleDegrees = 15;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        const QString camera = test::scratchDir("camera");
        test::renderScreen(spec).image.save(camera + "/screen.png");
        env.insert("CORVALAFLEXO_VIRTUAL_CAMERA", camera);
        env.insert("CORVALAFLEXO_VIRTUAL_CAMERA_NAME", "Bench Microscope");
        // "Coated Paper", calibrated: the start asks for no code.
        test::writeFile(QDir::current().filePath("Flex.ini"),
                        QStringLiteral("[Flex]\nPixelperinch334=%1\nMethod=4\n").arg(spec.ppi).toLatin1());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << run.errorOutput().toStdString();
        run.kill();
    }

    // The measuring window was maximised when the program last ended.
    static void storeMeasuringWindowMaximised()
    {
        const QString placement = QStringLiteral("\\Software\\Brennholt\\%1\\Window\\frmMain").arg(kRegProgramName);
        const std::pair<const char*, int> values[] = {{"Left", 10}, {"Top", 10}, {"Width", 700}, {"Height", 600}, {"State", 2}};
        for (const auto& [name, value] : values)
            RegWriteValue(HKEY_CURRENT_USER, placement, QString::fromLatin1(name), value, RegInteger);
    }

    static QSize storedSize(const QString& form)
    {
        const QString key = QStringLiteral("\\Software\\Brennholt\\%1\\Window\\%2").arg(kRegProgramName, form);
        QVariant width, height;
        RegReadValue(HKEY_CURRENT_USER, key, QStringLiteral("Width"), width);
        RegReadValue(HKEY_CURRENT_USER, key, QStringLiteral("Height"), height);
        return QSize(width.toInt(), height.toInt());
    }

    // Every visible child lies at least at its smallest size; `when` names
    // the step for a failure.
    static void expectNoChildCut(const Arrangement& now, const std::string& when)
    {
        for (const Arrangement::Child& child : now.stack) {
            EXPECT_FALSE(child.minimum.isEmpty()) << when << ": " << child.name.toStdString() << " traced no minimum";
            EXPECT_GE(child.normal.width(), child.minimum.width()) << when << ": " << child.name.toStdString();
            EXPECT_GE(child.normal.height(), child.minimum.height()) << when << ": " << child.name.toStdString();
        }
    }

    // The measuring window, the table with a row and the row's picture;
    // Window > Horizontal and Vertical, then a restart: no child is cut
    // below its smallest size, shown or stored. Ctrl+F6 goes round the
    // three, Alt+- opens the active child's system menu.
    void tileTheMeasuringWindowTableAndPicture()
    {
        env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
        startProgram();
        run.keysTo(frame, "F5", 2500);
        run.keysTo(frame, "F3", 8000);
        run.keysTo(frame, "F6", 2500);   // the table with the row
        run.keys("Return", 2500);        // the row's picture
        Arrangement now = arrangement();
        ASSERT_EQ(now.stack.size(), 3) << run.errorOutput().toStdString();
        QMap<QString, QSize> smallest;
        for (const char* item : {"h", "v"}) {
            run.keysTo(frame, "alt+w", 500);
            run.keys(item, 2000);
            now = arrangement();
            expectNoChildCut(now, item);
            for (const Arrangement::Child& child : now.stack)
                smallest[child.name] = child.minimum;
        }
        // Ctrl+F6 reaches each child once and comes back round.
        QStringList reached;
        for (int press = 0; press < 3; ++press) {
            run.keysTo(frame, "ctrl+F6", 1200);
            reached << arrangement().active;
        }
        reached.sort();
        EXPECT_EQ(reached.join(' ').toStdString(), "FrmGrid FrmImg frmMain");
        // Alt+- and N: the active child becomes an icon by the keyboard.
        const QString active = arrangement().active;
        run.keysTo(frame, "alt+minus", 1000);
        run.keys("n", 1500);
        now = arrangement();
        ASSERT_TRUE(now.child(active));
        EXPECT_TRUE(now.child(active)->minimised) << active.toStdString() << " did not become an icon";
        EXPECT_EQ(run.stop(), 0);

        for (const QString& form : {QStringLiteral("frmMain"), QStringLiteral("FrmGrid")}) {
            const QSize stored = storedSize(form);
            EXPECT_GE(stored.width(), smallest[form].width()) << form.toStdString();
            EXPECT_GE(stored.height(), smallest[form].height()) << form.toStdString();
        }
        startProgram();
        QThread::msleep(2000);
        now = arrangement();
        expectNoChildCut(now, "after the restart");
        EXPECT_EQ(run.stop(), 0);
    }

    // The last arrangement the program traced, once its lines are read.
    Arrangement arrangement()
    {
        run.program.setReadChannel(QProcess::StandardError);
        while (run.program.waitForReadyRead(300)) {
        }
        return Arrangement::last(run.errorOutput());
    }

    void startProgram()
    {
        ASSERT_TRUE(run.start(env)) << run.errorOutput().toStdString();
        frame = run.waitForWindow(kFrameTitle);
        ASSERT_FALSE(frame.isEmpty());
    }

    // The window that opens with this title: above `opener`, with the keyboard.
    QString expectAbove(const QString& titlePattern, const QString& opener)
    {
        const QString window = run.waitForWindow(titlePattern);
        EXPECT_FALSE(window.isEmpty()) << titlePattern.toStdString() << " did not open";
        if (window.isEmpty())
            return {};
        QThread::msleep(300);
        EXPECT_TRUE(run.isAbove(window, opener)) << titlePattern.toStdString() << " opened below its opener";
        EXPECT_EQ(run.activeWindow(), window) << titlePattern.toStdString() << " has no keyboard";
        return window;
    }

    void expectClosedBackTo(const QString& window, const QString& opener)
    {
        EXPECT_TRUE(run.waitUntilGone(window));
        QThread::msleep(300);
        EXPECT_EQ(run.activeWindow(), opener);
    }

    test::ProgramUnderWm run;
    QProcessEnvironment env;
    QString frame;
};

QStringList curveNames()
{
    SeededDatabase stored;
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("underwm")));
    query.exec(QStringLiteral("SELECT name FROM curve ORDER BY id"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QStringList customerNames()
{
    SeededDatabase stored;
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("underwm")));
    query.exec(QStringLiteral("SELECT Company FROM customer ORDER BY Id"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

}  // namespace

TEST_F(ProgramUnderWindowManager, TileCutsNoChildBelowItsSmallestSizeAndTheMdiKeysReachEveryChild)
{
    tileTheMeasuringWindowTableAndPicture();
}

TEST_F(ProgramUnderWindowManager, F6WithTheMeasuringWindowMaximisedStoresTheRowAndTheProgramRunsOn)
{
    storeMeasuringWindowMaximised();
    startProgram();
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F6", 2500);  // the hidden table comes up in the maximised window's place
    ASSERT_TRUE(run.running()) << "the program ended after F6";
    // The curve tool button shows its dialog over whatever is maximised.
    run.click(frame, kFrameCurveButton, 1000);
    const QString select = expectAbove("^Please select a curve", frame);
    run.keysTo(select, "Escape", 800);
    ASSERT_TRUE(run.running());
    EXPECT_EQ(run.stop(), 0);
    SeededDatabase stored;
    EXPECT_EQ(stored.count("data"), 1);
}

// The jobs window closed with the window manager's alt+F4 over the maximised
// measuring window gives the keyboard back to the frame: the curve-select
// dialog opened next takes it too.
TEST_F(ProgramUnderWindowManager, AfterTheJobsWindowClosesWithAltF4TheCurveSelectTakesTheKeys)
{
    storeMeasuringWindowMaximised();
    startProgram();
    run.click(frame, kFrameJobsButton, 1500);
    const QString jobs = expectAbove("Jobs$", frame);
    ASSERT_FALSE(jobs.isEmpty());
    run.keys("alt+F4", 800);
    expectClosedBackTo(jobs, frame);
    run.click(frame, kFrameCurveButton, 1000);
    const QString select = expectAbove("^Please select a curve", frame);
    ASSERT_FALSE(select.isEmpty());
    run.keys("Escape", 800);
    expectClosedBackTo(select, frame);
    EXPECT_EQ(run.stop(), 0);
}

TEST_F(ProgramUnderWindowManager, TheCurveEditorsDialogsOpenAboveItAndTakeTheKeys)
{
    {
        SeededDatabase seed;
        seed.addStandardCurve("Alpha");
    }
    startProgram();
    run.click(frame, kFrameCurveButton, 1000);
    const QString select = expectAbove("^Please select a curve", frame);
    ASSERT_FALSE(select.isEmpty());
    run.keys("Tab Tab Tab space", 2000);  // its Edit button: the curve editor, kept on top
    const QString editor = expectAbove("Curves$", select);
    ASSERT_FALSE(editor.isEmpty());

    // Each dialog the editor opens: above it, with the keyboard; the typed
    // name and Return (its default button) make the curve.
    struct Step {
        QPoint button;
        int mouseButton;
        const char* title;
        const char* typed;
    };
    const Step steps[] = {
        {kEditorNew, 1, "Please insert", "Gamma"},
        {kEditorCopy, 1, "^Copy curve", "Delta"},
        {kEditorFirstCurve, 3, "^Rename curve", "Beta"},  // the list's menu: Rename
        {kEditorImport, 1, "Import Reference", nullptr},
        {kEditorPrint, 1, "Print$", nullptr},
        {kEditorOpen, 1, "^Please select \\.\\.\\.", nullptr},
    };
    for (const Step& step : steps) {
        run.click(editor, step.button, 800, step.mouseButton);
        if (step.mouseButton == 3)
            run.keys("Down Return", 800);
        const QString dialog = expectAbove(QString::fromLatin1(step.title), editor);
        if (dialog.isEmpty())
            continue;
        if (step.typed) {
            run.type(QString::fromLatin1(step.typed));
            run.keys("Return", 800);
        } else {
            run.keys("Escape", 800);
        }
        expectClosedBackTo(dialog, editor);
    }
    run.keysTo(editor, "Escape", 800);
    expectClosedBackTo(editor, select);
    run.keysTo(select, "Escape", 800);
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(curveNames(), QStringList({"Beta", "Gamma", "Delta"}));
}

TEST_F(ProgramUnderWindowManager, APreviewFromTheJobsWindowPagesAndClosesWhileTheJobsWindowStaysOpen)
{
    {
        SeededDatabase seed;
        seed.addJobs(70);  // a job list of two pages
    }
    startProgram();
    run.click(frame, kFrameJobsButton, 1500);
    const QString jobs = expectAbove("Jobs$", frame);
    ASSERT_FALSE(jobs.isEmpty());
    run.click(jobs, kJobsPrint, 1000);
    const QString options = expectAbove("Print$", jobs);
    run.keys("Return", 2000);  // OK, the default button
    EXPECT_TRUE(run.waitUntilGone(options));
    const QString preview = expectAbove("^Preview$", jobs);
    ASSERT_FALSE(preview.isEmpty());
    // Its buttons work while the modal jobs window stays open.
    run.click(preview, kPreviewNext, 600);
    run.click(preview, kPreviewClose, 800);
    expectClosedBackTo(preview, jobs);
    EXPECT_FALSE(run.windowsNamed("Jobs$").isEmpty());
    run.keysTo(jobs, "Escape", 800);
    expectClosedBackTo(jobs, frame);
    EXPECT_EQ(run.stop(), 0);
}

TEST_F(ProgramUnderWindowManager, AScriptTakesTheOfferedCurveAndPrintsItsReport)
{
    {
        SeededDatabase seed;
        seed.addStandardCurve("Alpha");
    }
    const QString pdf = test::scratchDir("print") + "/curve.pdf";
    env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
    env.insert("CORVALAFLEXO_PRINT_TO", pdf);
    startProgram();
    run.click(frame, kFrameCurveButton, 3000);  // curve mode with the curve offered
    run.click(frame, kFramePrintButton, 6000);  // the curve measurement's report
    EXPECT_EQ(run.stop(), 0);
    EXPECT_TRUE(run.errorOutput().contains("[form] Please select a curve ...")) << run.errorOutput().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(ProgramUnderWindowManager, AHiddenTableStaysHiddenWhileOtherWindowsComeAndGoOverTheMaximisedMeasuringWindow)
{
    storeMeasuringWindowMaximised();
    env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
    startProgram();
    run.keysTo(frame, "alt+w", 500);
    run.keys("t", 1500);  // Window > Table: it comes maximised
    Arrangement now = arrangement();
    ASSERT_TRUE(now.child("FrmGrid"));
    EXPECT_TRUE(now.child("FrmGrid")->maximised);
    EXPECT_FALSE(now.child("frmMain")->maximised);
    run.keysTo(frame, "alt+w", 500);
    run.keys("t", 1500);  // hidden again
    run.keysTo(frame, "alt+w", 500);
    run.keys("a", 1500);  // Advanced Settings, normal above
    now = arrangement();
    EXPECT_FALSE(now.child("FrmGrid")) << "the hidden table came back";
    ASSERT_TRUE(now.child("FrmActSettings"));
    EXPECT_FALSE(now.child("FrmActSettings")->maximised);
    EXPECT_EQ(now.front(), "FrmActSettings");
    ASSERT_TRUE(now.child("frmMain"));
    EXPECT_TRUE(now.child("frmMain")->maximised);
    run.keysTo(frame, "alt+w", 500);
    run.keys("a", 1500);
    now = arrangement();
    EXPECT_FALSE(now.child("FrmGrid")) << "the hidden table came back";
    EXPECT_EQ(now.front(), "frmMain");
    EXPECT_EQ(now.active, "frmMain");
    ASSERT_TRUE(now.child("frmMain"));
    EXPECT_TRUE(now.child("frmMain")->maximised);
    EXPECT_EQ(run.stop(), 0);
    // The table stored the place it has when normal, not a smallest size.
    const QString table = QStringLiteral("\\Software\\Brennholt\\%1\\Window\\FrmGrid").arg(kRegProgramName);
    QVariant width;
    RegReadValue(HKEY_CURRENT_USER, table, QStringLiteral("Width"), width);
    EXPECT_GT(width.toInt(), 400);
}

TEST_F(ProgramUnderWindowManager, AnImageShownFromAMaximisedTableComesAboveIt)
{
    storeMeasuringWindowMaximised();
    env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
    startProgram();
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F6", 2500);  // the table comes maximised with the row
    Arrangement now = arrangement();
    ASSERT_TRUE(now.child("FrmGrid"));
    ASSERT_TRUE(now.child("FrmGrid")->maximised);
    run.keys("Return", 2500);  // the row's picture
    now = arrangement();
    EXPECT_EQ(now.front(), "FrmImg");
    EXPECT_EQ(now.active, "FrmImg");
    ASSERT_TRUE(now.child("FrmGrid"));
    EXPECT_TRUE(now.child("FrmGrid")->maximised);
    EXPECT_EQ(run.stop(), 0);
}

// Hiding a child passes the focus on to its next control (the table's Delete
// button); shown again, the table's keys go to its rows as before.
TEST_F(ProgramUnderWindowManager, ATableHiddenAndShownAgainGivesReturnToItsRows)
{
    env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
    startProgram();
    run.keysTo(frame, "alt+w", 500);
    run.keys("t", 1500);  // the table, its rows taking the keys
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F6", 2500);
    ASSERT_EQ(arrangement().active, "FrmGrid");
    run.keysTo(frame, "alt+w", 500);
    run.keys("t", 1500);  // hidden
    run.keysTo(frame, "alt+w", 500);
    run.keys("t", 1500);  // shown again
    ASSERT_EQ(arrangement().active, "FrmGrid");
    run.keys("Return", 2500);  // the row's picture, not the Delete button's question
    EXPECT_TRUE(arrangement().front().startsWith("FrmImg")) << arrangement().front().toStdString();
    EXPECT_EQ(run.stop(), 0);
    SeededDatabase stored;
    EXPECT_EQ(stored.count("data"), 1);
}

TEST_F(ProgramUnderWindowManager, TheTargetWindowShowsWholeAndMaximisedTakesEachPatchIntoItsOwnRow)
{
    env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
    env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
    startProgram();
    run.click(frame, kFrameTargetButton, 2500);  // target mode, a new check
    Arrangement now = arrangement();
    const Arrangement::Child* target = now.child("FrmTarget");
    ASSERT_TRUE(target) << run.errorOutput().toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), now.area).contains(target->normal))
        << target->normal.x() << "," << target->normal.y() << " " << target->normal.width() << "x"
        << target->normal.height() << " in " << now.area.width() << "x" << now.area.height();
    // A double click on its title maximises it.
    const QPoint title = now.origin + target->normal.topLeft() + QPoint(target->normal.width() / 2, 10);
    run.tool("xdotool", {"mousemove", "--sync", QString::number(title.x()), QString::number(title.y())});
    run.tool("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
    QThread::msleep(1500);
    now = arrangement();
    ASSERT_TRUE(now.child("FrmTarget"));
    ASSERT_TRUE(now.child("FrmTarget")->maximised);
    for (int patch = 0; patch < 3; ++patch) {
        run.keysTo(frame, "F5", 2500);
        run.keysTo(frame, "F3", 6000);
        run.keysTo(frame, "F7", 2500);
        now = arrangement();
        ASSERT_TRUE(now.child("FrmTarget"));
        EXPECT_TRUE(now.child("FrmTarget")->maximised) << "patch " << patch;
    }
    EXPECT_EQ(run.stop(), 0);
    SeededDatabase stored;
    QSqlQuery rows(QSqlDatabase::database(QStringLiteral("underwm")));
    rows.exec(QStringLiteral("SELECT nr FROM Targetdata WHERE val IS NOT NULL AND measid = (SELECT MAX(measid) FROM Targetdata) ORDER BY nr"));
    QList<int> patches;
    while (rows.next())
        patches << rows.value(0).toInt();
    EXPECT_EQ(patches, QList<int>({1, 2, 3}));
}

TEST_F(ProgramUnderWindowManager, EndedInTargetModeTheNextStartHasTheOperatorsPlateType)
{
    const QString flexIni = QDir::current().filePath("Flex.ini");
    const auto method = [&flexIni] { return IniFile(flexIni).readInteger("Flex", "Method", -1); };
    IniFile(flexIni).writeInteger("Flex", "Color", 2);  // Cyan (Red), the operator's
    env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");  // the chooser starts a new check
    startProgram();
    run.click(frame, kFrameTargetButton, 2500);
    ASSERT_EQ(method(), 0) << "target mode, which measures with its own plate type, did not begin";
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F7", 2500);  // a patch taken
    ASSERT_TRUE(run.running());
    EXPECT_EQ(run.stop(), 0);  // SIGTERM, as a session that ends
    EXPECT_EQ(method(), 4) << "Coated Paper";
    EXPECT_EQ(IniFile(flexIni).readInteger("Flex", "Color", -1), 2);

    startProgram();
    EXPECT_EQ(method(), 4);
    EXPECT_EQ(run.stop(), 0);
}

// The keyboard alone: in the customers window Tab runs from the fields to the
// picture buttons, and Space on Save stores the customer typed; in the curve
// editor Tab reaches New; in the plate-type dialog Tab enters the colour
// group on its checked item, so Space there changes nothing to store.
TEST_F(ProgramUnderWindowManager, PictureButtonsAndRadioGroupsWorkFromTheKeyboard)
{
    {
        SeededDatabase seed;
        seed.addStandardCurve("Alpha");
    }
    startProgram();
    run.click(frame, kFrameCustomerButton, 1500);
    const QString customers = expectAbove("Customer$", frame);
    ASSERT_FALSE(customers.isEmpty());
    run.type("Keyboard Print");
    // Ten fields below and beside the company (the customer number is
    // hidden), the comment, Search, New and Save.
    run.keys(QStringLiteral("Tab ").repeated(14) + "space", 1500);
    run.keys("alt+F4", 800);
    expectClosedBackTo(customers, frame);

    run.click(frame, kFrameCurveButton, 1000);
    const QString select = expectAbove("^Please select a curve", frame);
    ASSERT_FALSE(select.isEmpty());
    run.keys("Tab Tab Tab space", 2000);
    const QString editor = expectAbove("Curves$", select);
    ASSERT_FALSE(editor.isEmpty());
    run.keys("Tab", 300);  // from Open, which has the keyboard as the editor opens
    run.keys("space", 1000);
    const QString newCurve = expectAbove("Please insert", editor);
    ASSERT_FALSE(newCurve.isEmpty());
    run.type("Keyed");
    run.keys("Return", 800);
    expectClosedBackTo(newCurve, editor);
    run.keysTo(editor, "Escape", 800);
    expectClosedBackTo(editor, select);
    run.keysTo(select, "Escape", 800);

    run.keysTo(frame, "alt+o p", 1500);
    const QString plateTypes = expectAbove("Plate Type Settings$", frame);
    ASSERT_FALSE(plateTypes.isEmpty());
    run.keys("Tab Tab Tab Tab space", 500);  // from the grid: +, -, the page tabs, the colour
    // A changed colour would ask whether to store it before the dialog closes.
    run.keys("Escape", 800);
    EXPECT_TRUE(run.waitUntilGone(plateTypes, 3000)) << "the colour changed";

    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(customerNames(), QStringList({"Keyboard Print"}));
    EXPECT_EQ(curveNames(), QStringList({"Alpha", "Keyed"}));
}

// SIGTERM (a logout) while the target command is still entering target mode,
// its expiry message open: the next start has the operator's plate type.
TEST_F(ProgramUnderWindowManager, EndedWhileTheExpiryMessageOfTargetModeIsOpenTheOperatorsPlateTypeStays)
{
    const QString flexIni = QDir::current().filePath("Flex.ini");
    const auto method = [&flexIni] { return IniFile(flexIni).readInteger("Flex", "Method", -1); };
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", QStringLiteral("D-1"), RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", QStringLiteral("T-1"), RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetdate", QStringLiteral("01.01.2020"), RegText);
    IniFile(flexIni).writeInteger("Flex", "Color", 2);
    startProgram();
    run.click(frame, kFrameTargetButton, 2500);
    const QString chooser = run.waitForWindow("^Please select");
    ASSERT_FALSE(chooser.isEmpty());
    run.keysTo(chooser, "Return", 2500);  // a new check; the expired target is reported
    ASSERT_FALSE(run.waitForWindow("^Corvala Vovur$").isEmpty()) << "no expiry message";
    ASSERT_TRUE(run.running());
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(method(), 4) << "Coated Paper";
    EXPECT_EQ(IniFile(flexIni).readInteger("Flex", "Color", -1), 2);

    env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
    startProgram();
    EXPECT_EQ(method(), 4);
    EXPECT_EQ(run.stop(), 0);
}

// Target mode is a mode over the operator's choice: left by its command, the
// colour is the operator's again and the next result is stored with it.
TEST_F(ProgramUnderWindowManager, TheOperatorsColourComesBackAfterTargetModeAndTheNextResultCarriesIt)
{
    const QString flexIni = QDir::current().filePath("Flex.ini");
    IniFile(flexIni).writeInteger("Flex", "Color", 2);  // Cyan (Red)
    env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");      // the chooser starts a new check
    startProgram();
    run.click(frame, kFrameTargetButton, 2500);
    ASSERT_EQ(IniFile(flexIni).readInteger("Flex", "Method", -1), 0) << "target mode did not begin";
    run.click(frame, kFrameTargetButton, 2500);  // and ends
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F6", 2500);
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(IniFile(flexIni).readInteger("Flex", "Method", -1), 4);
    EXPECT_EQ(IniFile(flexIni).readInteger("Flex", "Color", -1), 2);
    SeededDatabase stored;
    QSqlQuery rows(QSqlDatabase::database(QStringLiteral("underwm")));
    rows.exec(QStringLiteral("SELECT SettingsId FROM data ORDER BY Id"));
    ASSERT_TRUE(rows.next()) << "F6 stored no row";
    EXPECT_TRUE(rows.value(0).toString().startsWith("22")) << rows.value(0).toString().toStdString();
}

// The operator's colour over Coated Paper survives the plate-type dialog
// closed without a change: the next result is stored with it.
TEST_F(ProgramUnderWindowManager, ThePlateTypeDialogClosedWithoutAChangeKeepsTheOperatorsColour)
{
    const QString flexIni = QDir::current().filePath("Flex.ini");
    IniFile(flexIni).writeInteger("Flex", "Color", 2);  // Cyan (Red), left by the last run
    startProgram();
    run.keysTo(frame, "alt+o", 600);
    run.keys("p", 1500);
    const QString dialog = run.waitForWindow("Plate Type Settings");
    ASSERT_FALSE(dialog.isEmpty());
    run.keysTo(dialog, "Escape", 1500);
    ASSERT_TRUE(run.waitUntilGone(dialog));
    run.keysTo(frame, "F5", 2500);
    run.keysTo(frame, "F3", 8000);
    run.keysTo(frame, "F6", 2500);
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(IniFile(flexIni).readInteger("Flex", "Color", -1), 2);
    SeededDatabase stored;
    QSqlQuery rows(QSqlDatabase::database(QStringLiteral("underwm")));
    rows.exec(QStringLiteral("SELECT SettingsId FROM data ORDER BY Id"));
    ASSERT_TRUE(rows.next()) << "F6 stored no row";
    EXPECT_TRUE(rows.value(0).toString().startsWith("22")) << rows.value(0).toString().toStdString();
}

namespace {
// A screen of 1024 x 768, as many shop computers have.
class ProgramOnASmallScreen : public ProgramUnderWindowManager {
protected:
    void SetUp() override
    {
        run.x.screen = QStringLiteral("1024x768x24");
        ProgramUnderWindowManager::SetUp();
    }

};

// The frame of each window as designed: the form's size with the frame's
// border and title.
const QSize kMeasuringWindowDesigned(988, 588);
const QSize kTableDesigned(768, 388);
}  // namespace

TEST_F(ProgramOnASmallScreen, TileCutsNoChildBelowItsSmallestSizeAndTheMdiKeysReachEveryChild)
{
    tileTheMeasuringWindowTableAndPicture();
}

TEST_F(ProgramOnASmallScreen, StartedWhileTheWindowManagerIsHeldTheMeasuringWindowTakesAndStoresItsDesignedSize)
{
    env.insert("CORVALAFLEXO_TRACE_WINDOWS", "1");
    // The window manager maps and maximises the frame only after the
    // program showed its children, as on a busy machine.
    const pid_t windowManager = pid_t(run.x.windowManager.processId());
    ASSERT_EQ(::kill(windowManager, SIGSTOP), 0);
    std::thread release([windowManager] {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        ::kill(windowManager, SIGCONT);
    });
    const bool started = run.start(env);
    release.join();
    ASSERT_TRUE(started) << run.errorOutput().toStdString();
    frame = run.waitForWindow(kFrameTitle);
    ASSERT_FALSE(frame.isEmpty());
    QThread::msleep(2000);
    Arrangement now = arrangement();
    ASSERT_TRUE(now.child("frmMain")) << run.errorOutput().toStdString();
    EXPECT_EQ(now.child("frmMain")->normal.size(), kMeasuringWindowDesigned) << run.errorOutput().toStdString();
    EXPECT_GT(now.area.height(), 600);

    // Window > Table, Advanced Settings, Cascade, then the table hidden.
    for (const char* item : {"t", "a", "c", "t"}) {
        run.keysTo(frame, "alt+w", 500);
        run.keys(item, 1500);
    }
    now = arrangement();
    ASSERT_TRUE(now.child("frmMain"));
    EXPECT_EQ(now.child("frmMain")->normal.size(), kMeasuringWindowDesigned);
    const QSize table = storedSize(QStringLiteral("FrmGrid"));
    EXPECT_GE(table.width(), kTableDesigned.width());
    EXPECT_GE(table.height(), kTableDesigned.height());
    // Ctrl+F4 closes the active child, the advanced settings; the measuring
    // window, which has no close box, stays.
    ASSERT_EQ(now.active, "FrmActSettings");
    run.keysTo(frame, "ctrl+F4", 1500);
    run.keysTo(frame, "ctrl+F4", 1500);
    now = arrangement();
    EXPECT_FALSE(now.child("FrmActSettings"));
    EXPECT_TRUE(now.child("frmMain"));
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(storedSize(QStringLiteral("frmMain")), kMeasuringWindowDesigned);
}
