// The whole path of a measurement through the real program: a rendered screen
// served by the virtual camera, frozen (F5), analysed (F3) and handed to the
// results table (F6) with "Save Image" ticked, ends as a row of table `data`
// with the values shown and a PNG picture of the working bitmap in `Img/`.
// In curve mode F7 stores the step of the reference curve in table `curvem`
// and as a `data` row of the series.
//
// The program itself runs under a private X server and gets its keys from
// xdotool (metric units, the only ones a started program shows until its
// settings dialog exists); the inch run and the picture loaded from a file go
// through the same start-up and windows inside the test, as does the frame's
// print command reaching the curve report of the curve measurement window.
// A target check runs there too: the frame's target command, the chooser
// answered from the keyboard, each patch measured with F7, and target mode
// switching the frame and the measuring window and bringing them back.

#include "analysis/framecorrection.h"
#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/startup.h"
#include "app/valuetexts.h"
#include "curves/curvesteps.h"
#include "curves/frmcurve.h"
#include "curves/frmcurvecompare.h"
#include "curves/frmcurvemeas.h"
#include "curves/frmcurveselect.h"
#include "curves/frmselecttarget.h"
#include "curves/frmtarget.h"
#include "curves/targetmode.h"
#include "measure/frmmain.h"
#include "measure/platetype.h"
#include "platform/inifile.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/v4l2device.h"
#include "platform/virtualcamera.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmgrid.h"
#include "records/frmprintcompchart.h"
#include "records/frmprintcurve.h"
#include "records/printdispatch.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/records/printcommand.h"
#include "tests/support/framebytes.h"
#include "tests/support/picturekit.h"
#include "tests/support/privatexserver.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QValueAxis>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace corvala;

namespace {

bool samePixels(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_BGR888);
    const QImage y = b.convertToFormat(QImage::Format_BGR888);
    return !x.isNull() && test::sameBytes(x, y);
}

test::ScreenSpec screenSpec()
{
    test::ScreenSpec spec;
    spec.dotArea = 0.3;
    spec.angleDegrees = 15;
    spec.blurSigma = 1.0;
    spec.noiseSigma = 3;
    return spec;
}

// One stored result as table `data` holds it.
struct StoredRow {
    double dotArea = 0;
    double lines = 0;
    double dotSize = 0;
    double dotDiameter = 0;
    QString imgId;
    int count = 0;
};

StoredRow readStoredRows(const QString& databaseFile)
{
    StoredRow row;
    // A program running in this process holds its database alone: it is
    // read through the program's own connection then.
    const bool held = QavDataDm && QSqlDatabase::database(kDbConnection, false).isOpen();
    {
        QSqlDatabase db = held ? QavDataDm->db()
                               : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("endtoend"));
        if (!held)
            db.setDatabaseName(databaseFile);
        if (db.isOpen() || db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT Dotarea, Lines, Dotsize, Dotdiameter, ImgId FROM data ORDER BY Id"));
            while (query.next()) {
                ++row.count;
                row.dotArea = query.value(0).toDouble();
                row.lines = query.value(1).toDouble();
                row.dotSize = query.value(2).toDouble();
                row.dotDiameter = query.value(3).toDouble();
                row.imgId = query.value(4).toString();
            }
        }
    }
    if (!held)
        QSqlDatabase::removeDatabase(QStringLiteral("endtoend"));
    return row;
}

QImage storedPicture(const QString& imgId)
{
    return QImage(paths::imageDir() + "/" + imgId + ".png");
}

QString servedFolder(const QImage& picture)
{
    const QString folder = test::scratchDir("camera");
    picture.save(folder + "/screen.png");
    return folder;
}

void prepareProgramFolder(int plateRow, double ppi)
{
    test::installLanguageDatabase();
    QDir().mkpath(test::homeDir() + "/data");
    QDir().mkpath(paths::logDir());
    test::writeFile(QDir::current().filePath("Flex.ini"),
                    QStringLiteral("[Flex]\nPixelperinch334=%1\nMethod=%2\n").arg(ppi).arg(plateRow).toLatin1());
    // "Save Image" is ticked as the last shutdown left it.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "SaveImg", "1", RegBinaryText);
}


class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(x.start());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    void start(const QString& cameraFolder, const QString& cameraName)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVALAFLEXO_HOME", test::homeDir());
        env.insert("CORVALAFLEXO_NONINTERACTIVE", "1");
        env.insert("CORVALAFLEXO_VIRTUAL_CAMERA", cameraFolder);
        if (!cameraName.isEmpty())
            env.insert("CORVALAFLEXO_VIRTUAL_CAMERA_NAME", cameraName);
        env.insert("DISPLAY", x.display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::currentPath());
        program.start(test::builtProgramDir() + "/CorvalaFlexo", {});
        const QString log = test::homeDir() + "/log.txt";
        for (int i = 0; i < 600 && !test::readFile(log).contains("FrmMain.InitCam OK"); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(test::readFile(log).contains("FrmMain.InitCam OK")) << program.readAllStandardError().toStdString();
        QThread::msleep(500);
    }

    QString xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display);
        tool.setProcessEnvironment(env);
        tool.start("xdotool", arguments);
        tool.waitForFinished(20000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }

    // The keys go to the frame window, as the operator presses them.
    void press(const char* key, int settleMs)
    {
        const QStringList frames =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "Corvala Vovur"}).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(frames.isEmpty());
        xdotool({"windowfocus", "--sync", frames.last()});
        xdotool({"key", QString::fromLatin1(key)});
        QThread::msleep(settleMs);
    }

    // F5, F3, F6; returns the stored row once the program has shut down.
    StoredRow measureAndStore()
    {
        press("F5", 2500);
        press("F3", 8000);
        press("F6", 1500);
        program.terminate();  // closed as the user closes the frame
        EXPECT_TRUE(program.waitForFinished(30000));
        const QByteArray boxes = program.readAllStandardError();
        EXPECT_FALSE(boxes.contains("ERROR")) << boxes.toStdString();
        return readStoredRows(test::homeDir() + "/data/CorvalaFlexo.db");
    }

    test::PrivateXServer x;
    QProcess program;
};

// The in-process program: the same start-up and windows, keys sent to the frame.
class ProgramInProcess : public ::testing::Test {
protected:
    void start(const QImage& served, const QString& cameraName, int plateRow, double ppi)
    {
        startServing(servedFolder(served), cameraName, plateRow, ppi);
    }
    void startServing(const QString& cameraFolder, const QString& cameraName, int plateRow, double ppi)
    {
        prepareProgramFolder(plateRow, ppi);
        if (beforeStart)
            beforeStart();
        camera = std::make_unique<v4l2::VirtualCameraSystem>(cameraFolder, cameraName);
        cameraScope = std::make_unique<v4l2::ScopedDeviceSystem>(*camera);
        StartupLog log;
        log.create();
        ASSERT_TRUE(RunWindowStartup(log, ProgramStartupServices()));
        frame = FrmContainer;
        main = dynamic_cast<TfrmMain*>(Windows().frmMain);
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->CheckSaveImg->isChecked());
        QApplication::setActiveWindow(frame);
    }
    void TearDown() override
    {
        gMetric = true;
        FreeProgramWindows();
    }

    void press(Qt::Key key) { QTest::keyClick(frame, key); }

    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    // Runs once the program folder is prepared, before the start-up.
    std::function<void()> beforeStart;
    std::unique_ptr<v4l2::VirtualCameraSystem> camera;
    std::unique_ptr<v4l2::ScopedDeviceSystem> cameraScope;
    TFrmContainer* frame = nullptr;
    TfrmMain* main = nullptr;
};

double shown(const QLabel* label)
{
    return QLocale().toDouble(label->text());
}

double metricOf(const QLabel* label, std::uint8_t mode)
{
    return QLocale().toDouble(InchToMetric(label->text(), mode, false));
}
}  // namespace

TEST_F(RunningProgram, AServedScreenIsMeasuredAndStoredWithItsPictureInMetricUnits)
{
    const test::ScreenSpec spec = screenSpec();
    const test::RenderedScreen rendered = test::renderScreen(spec);
    prepareProgramFolder(4, spec.ppi);  // "Coated Paper" shows the ink
    start(servedFolder(rendered.image), QStringLiteral("Bench Microscope"));
    const StoredRow row = measureAndStore();
    ASSERT_EQ(row.count, 1);
    EXPECT_NEAR(row.dotArea, 100 * rendered.inkShare, 1.5);
    EXPECT_NEAR(row.lines, spec.lpi / 2.54, spec.lpi / 2.54 * 0.015);
    EXPECT_GT(row.dotSize, 0);
    EXPECT_GT(row.dotDiameter, 0);
    ASSERT_FALSE(row.imgId.isEmpty());
    // Frames of another camera are taken as they come.
    EXPECT_TRUE(samePixels(storedPicture(row.imgId), rendered.image));
}

TEST_F(RunningProgram, AProgramFolderWithoutItsEmptyFoldersMakesThemAndStoresAResult)
{
    const test::RenderedScreen rendered = test::renderScreen(screenSpec());
    prepareProgramFolder(4, screenSpec().ppi);
    // Archive and copy tools drop empty folders.
    for (const QString& folder : paths::ownedFolders())
        ASSERT_TRUE(QDir(folder).removeRecursively());
    start(servedFolder(rendered.image), QStringLiteral("Bench Microscope"));
    const StoredRow row = measureAndStore();
    EXPECT_EQ(row.count, 1);
    ASSERT_FALSE(row.imgId.isEmpty());
    EXPECT_FALSE(storedPicture(row.imgId).isNull());
    EXPECT_TRUE(QFileInfo::exists(paths::logDir() + "/ERRLOG.txt"));
}

TEST_F(RunningProgram, AFrameOfTheQm150CameraIsStoredCorrected)
{
    const test::RenderedScreen rendered = test::renderScreen(screenSpec());
    prepareProgramFolder(4, screenSpec().ppi);
    start(servedFolder(rendered.image), QString());
    const StoredRow row = measureAndStore();
    ASSERT_EQ(row.count, 1);
    EXPECT_GT(row.dotArea, 0);
    ASSERT_FALSE(row.imgId.isEmpty());
    QImage corrected = rendered.image.copy();
    WarpFrame(rendered.image, corrected, -40, -40, 10, 1.0);
    EXPECT_TRUE(samePixels(storedPicture(row.imgId), corrected));
}

TEST_F(RunningProgram, AResultKilledRightAfterF6HasItsPictureAtTheNextStart)
{
    const test::RenderedScreen rendered = test::renderScreen(screenSpec());
    prepareProgramFolder(4, screenSpec().ppi);
    const QString camera = servedFolder(rendered.image);
    start(camera, QStringLiteral("Bench Microscope"));
    press("F5", 2500);
    press("F3", 8000);
    // Killed the moment the row is committed, as a power cut would. The
    // program holds its database alone; its commit shows as the write-ahead
    // log changing.
    const QString database = test::homeDir() + "/data/CorvalaFlexo.db";
    const auto logState = [&database] {
        const QFileInfo log(database + "-wal");
        return std::make_pair(log.size(), log.lastModified().toMSecsSinceEpoch());
    };
    const auto before = logState();
    press("F6", 0);
    for (int i = 0; i < 50000 && logState() == before; ++i)
        QThread::usleep(100);
    // The commit's frames are written in one burst: the log then rests.
    for (auto seen = logState();; seen = logState()) {
        QThread::msleep(2);
        if (logState() == seen)
            break;
    }
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    const StoredRow row = readStoredRows(database);
    ASSERT_EQ(row.count, 1);
    ASSERT_FALSE(row.imgId.isEmpty());
    EXPECT_FALSE(QFile::exists(paths::imageDir() + "/" + row.imgId + ".png")) << "the PNG was made before the kill";

    QFile::remove(test::homeDir() + "/log.txt");
    start(camera, QStringLiteral("Bench Microscope"));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(samePixels(storedPicture(row.imgId), rendered.image));
    EXPECT_EQ(QDir(paths::imageDir()).entryList(QDir::Files), QStringList{row.imgId + ".png"});
}

TEST_F(ProgramInProcess, InInchUnitsTheRowHoldsTheShownValuesInMetricUnits)
{
    const test::ScreenSpec spec = screenSpec();
    const test::RenderedScreen rendered = test::renderScreen(spec);
    start(rendered.image, QStringLiteral("Bench Microscope"), 4, spec.ppi);
    gMetric = false;
    press(Qt::Key_F5);
    ASSERT_TRUE(samePixels(main->IBild, rendered.image));
    press(Qt::Key_F3);
    EXPECT_NEAR(shown(main->lOlines), spec.lpi, spec.lpi * 0.015);
    press(Qt::Key_F6);
    Windows().FrmGrid->WaitForPictures();
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();

    const StoredRow row = readStoredRows(test::homeDir() + "/data/CorvalaFlexo.db");
    ASSERT_EQ(row.count, 1);
    EXPECT_DOUBLE_EQ(row.dotArea, shown(main->lODotA));
    EXPECT_NEAR(row.lines, metricOf(main->lOlines, 1), 0.01);
    EXPECT_NEAR(row.dotSize, metricOf(main->lODotSize, 2), 0.01);
    EXPECT_NEAR(row.dotDiameter, metricOf(main->lODotDiam, 3), 0.01);
    EXPECT_NEAR(row.lines, spec.lpi / 2.54, spec.lpi / 2.54 * 0.015);
    ASSERT_FALSE(row.imgId.isEmpty());
    EXPECT_TRUE(samePixels(storedPicture(row.imgId), main->IBild));
}

TEST_F(ProgramInProcess, APictureLoadedFromAFileIsStoredAsTheFileHoldsIt)
{
    const test::RenderedScreen rendered = test::renderScreen(screenSpec());
    start(rendered.image, QStringLiteral("Bench Microscope"), 4, screenSpec().ppi);
    const QImage file = test::renderScreen([] {
                            test::ScreenSpec spec = screenSpec();
                            spec.dotArea = 0.6;
                            return spec;
                        }())
                            .image;
    const QString path = test::scratchDir("pictures") + "/plate.bmp";
    ASSERT_FALSE(WriteBmpFile(path, file).has_value());
    recorder.answerNextFile(path);
    frame->findAction("LoadImage1")->trigger();
    press(Qt::Key_F3);
    EXPECT_FALSE(main->lODotA->text().isEmpty());
    press(Qt::Key_F6);
    Windows().FrmGrid->WaitForPictures();

    const StoredRow row = readStoredRows(test::homeDir() + "/data/CorvalaFlexo.db");
    ASSERT_EQ(row.count, 1);
    EXPECT_DOUBLE_EQ(row.dotArea, shown(main->lODotA));
    ASSERT_FALSE(row.imgId.isEmpty());
    EXPECT_TRUE(samePixels(storedPicture(row.imgId), file));
}

TEST_F(ProgramInProcess, ThePrintCommandPrintsTheCurveOfTheCurveMeasurementWindow)
{
    start(test::renderScreen(screenSpec()).image, QStringLiteral("Bench Microscope"), 4, 600);
    ASSERT_TRUE(gPrintFormsReady);
    // The curve measurement window's own components, showing a measured curve.
    auto* curveWindow = dynamic_cast<TfrmCurveMeas*>(Windows().frmCurveMeas);
    ASSERT_NE(curveWindow, nullptr);
    GridAdapter* grid = curveWindow->sgCurveD;
    grid->setRowCount(3);
    const QStringList steps[] = {{"1", "10", "12.0", "3.0", "3.0", "13.0", "1.0"},
                                 {"2", "50", "55.0", "3.0", "3.0", "61.0", "6.0"}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 7; ++c)
            grid->setCell(c, r, steps[r - 1][c]);
    curveWindow->lDate->setText(QStringLiteral("5 - 17.12.2026 10:00"));
    gCurveMode = true;
    gActiveView = 4;

    auto* report = dynamic_cast<TFrmPrintCurve*>(Windows().FrmPrintCurve);
    ASSERT_NE(report, nullptr);
    const PrintedByCommand printed = PrintThroughDialog(*FrmPrintSelect, *report, [this] { frame->btnPrintClick(); });
    gCurveMode = false;
    EXPECT_TRUE(printed.offered.contains(QStringLiteral("Curve report")));
    // Without a current job the print dialog offers no job details, yet the
    // measured series still heads the report.
    EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("5 - 17.12.2026 10:00")));
    for (const char* text : {"Pos.", "Meas.", "Diff.", "61.0", "6.0"})
        EXPECT_TRUE(printed.firstPage.contains(QString::fromLatin1(text))) << text;
}

TEST_F(ProgramInProcess, ThePrintCommandPrintsTheComparisonWithTheComparedCurvesInTheLegend)
{
    start(test::renderScreen(screenSpec()).image, QStringLiteral("Bench Microscope"), 4, 600);
    ASSERT_TRUE(gPrintFormsReady);
    auto* comparison = dynamic_cast<TFrmCurveCompare*>(Windows().FrmCurveCompare);
    ASSERT_NE(comparison, nullptr);
    for (const char* curve : {"Cyan wedge", "Black wedge"}) {
        CompareEntry entry;
        entry.seriesId = QStringLiteral("5");
        entry.curveId = QString::fromLatin1(curve).left(4);
        entry.curveName = QString::fromLatin1(curve);
        entry.caption = entry.curveName + QStringLiteral(" - 5 - 17.12.2026 10:00");
        entry.jobName = QStringLiteral("Job A");
        entry.seriesDate = QStringLiteral("17.12.2026");
        entry.seriesTime = QStringLiteral("10:00");
        ASSERT_GT(comparison->InsertCompareCurve(entry), 0);
    }
    frame->btnCompareClick();
    gActiveView = 8;

    auto* report = dynamic_cast<TFrmPrintCompChart*>(Windows().FrmPrintCompChart);
    ASSERT_NE(report, nullptr);
    const PrintedByCommand printed = PrintThroughDialog(*FrmPrintSelect, *report, [this] { frame->btnPrintClick(); });
    EXPECT_TRUE(printed.offered.contains(QStringLiteral("Curve report - Comparison")));
    for (const char* text : {"Cyan wedge", "Black wedge", "Job A"})
        EXPECT_TRUE(printed.firstPage.contains(QString::fromLatin1(text))) << text;
}

TEST_F(ProgramInProcess, TheCurveEditorsPrintCommandPrintsItsCurveWithoutMeasuredColumns)
{
    start(test::renderScreen(screenSpec()).image, QStringLiteral("Bench Microscope"), 4, 600);
    ASSERT_TRUE(gPrintFormsReady);
    auto* editor = dynamic_cast<TFrmCurve*>(Windows().FrmCurve);
    ASSERT_NE(editor, nullptr);
    GridAdapter* points = editor->sgCurveD;
    points->setRowCount(3);
    const QStringList rows[] = {{"1", "10", "12.0"}, {"2", "50", "57.5"}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 3; ++c)
            points->setCell(c, r, rows[r - 1][c]);
    editor->Chart->setTitle(QStringLiteral("Wedge Cyan"));
    gPrintMeasCurve = true;

    auto* report = dynamic_cast<TFrmPrintCurve*>(Windows().FrmPrintCurve);
    ASSERT_NE(report, nullptr);
    const QString pdf = test::scratchDir("reports") + "/editor-curve.pdf";
    QFile::remove(pdf);
    qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
    const PrintedByCommand printed = PrintThroughDialog(*FrmPrintSelect, *report, [editor] { editor->btnPrintClick(); });
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    EXPECT_FALSE(gPrintMeasCurve);
    EXPECT_EQ(printed.offered.size(), 1);
    const QString text = test::pdfPageTexts(pdf).join('\f');
    for (const char* expected : {"Wedge Cyan", "Pos.", "Ref.", "50", "57.5"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    for (const char* measured : {"Meas.", "Diff."})
        EXPECT_FALSE(text.contains(QString::fromLatin1(measured))) << measured;
}

namespace {
QStringList curveValues()
{
    QStringList texts;
    QSqlQuery query(QavDataDm->db());
    query.exec(QStringLiteral("select nr, val from curvem order by nr"));
    while (query.next())
        texts << query.value(0).toString() + "=" + query.value(1).toString();
    return texts;
}

QStringList stepRows()
{
    QStringList rows;
    QSqlQuery query(QavDataDm->db());
    query.exec(QStringLiteral("select Nr, CurveId, MeasId, ImgId from data order by Id"));
    while (query.next())
        rows << query.value(0).toString() + "/" + query.value(1).toString() + "/" + query.value(2).toString() + "/"
                    + query.value(3).toString();
    return rows;
}
}  // namespace

TEST_F(ProgramInProcess, InCurveModeF7StoresEachStepOnceInTheSeriesWithItsPicture)
{
    const test::RenderedScreen rendered = test::renderScreen(screenSpec());
    start(rendered.image, QStringLiteral("Bench Microscope"), 4, screenSpec().ppi);
    {
        QSqlQuery query(QavDataDm->db());
        query.exec("insert into curve (id, name, orderid) values (1, 'Wedge', 0)");
        for (int pos : {0, 25, 50, 75, 100})
            query.exec(QStringLiteral("insert into curved values (1, %1, %2, %2, 2, 2, 0)").arg(pos / 25 + 1).arg(pos));
    }
    // The frame's curve command after the curve-select dialog's OK.
    FrmCurveSelect->FillJobs(QString());
    ASSERT_EQ(FrmCurveSelect->cbCurve->currentText(), "Wedge");
    main->SetCurveMode(true);
    auto* curve = dynamic_cast<TfrmCurveMeas*>(Windows().frmCurveMeas);
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->isVisible());
    ASSERT_EQ(curve->SelectedStepRow(), 2);

    press(Qt::Key_F5);
    press(Qt::Key_F3);
    const QString shownArea = main->lODotA->text();
    ASSERT_FALSE(shownArea.isEmpty());
    const QString stored = QString::number(ParseCurveNumber(shownArea).value());
    press(Qt::Key_F7);
    Windows().FrmGrid->WaitForPictures();
    EXPECT_EQ(curveValues(), QStringList({"1=0", "2=" + stored, "3=", "4=", "5=100"}));
    QStringList rows = stepRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("2/1/1/"));
    const QString firstPicture = rows[0].section('/', 3);
    EXPECT_TRUE(samePixels(storedPicture(firstPicture), main->IBild));
    EXPECT_EQ(curve->SelectedStepRow(), 3);

    press(Qt::Key_F7);
    Windows().FrmGrid->WaitForPictures();
    EXPECT_EQ(curveValues(), QStringList({"1=0", "2=" + stored, "3=" + stored, "4=", "5=100"}));
    EXPECT_EQ(stepRows().size(), 2);

    // The same step again keeps one value and one row (and one picture).
    curve->SelectStepRow(3);
    press(Qt::Key_F7);
    Windows().FrmGrid->WaitForPictures();
    EXPECT_EQ(curveValues(), QStringList({"1=0", "2=" + stored, "3=" + stored, "4=", "5=100"}));
    rows = stepRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].startsWith("3/1/1/"));
    EXPECT_EQ(QDir(paths::imageDir()).entryList({"*.png"}).size(), 2);
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();

    // Deleting the only curve's steps takes the rows, their pictures and
    // their results-table rows, then the series, and ends curve mode.
    curve->DeleteCurveValues();
    EXPECT_TRUE(stepRows().isEmpty());
    EXPECT_TRUE(curveValues().isEmpty());
    EXPECT_TRUE(QDir(paths::imageDir()).entryList({"*.png"}).isEmpty());
    auto* table = dynamic_cast<TFrmGrid*>(Windows().FrmGrid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->sgValue->rowCount(), 2);
    EXPECT_EQ(table->sgValue->cell(0, 1), "");
    // The frame's curve command offers the curve-select dialog again; a
    // script takes the curve it offers: curve mode again, in a new series.
    QSqlQuery series(QavDataDm->db());
    series.exec("select count(*) from measure");
    EXPECT_TRUE(series.next() && series.value(0).toInt() == 1);
    EXPECT_TRUE(main->CurveMode());
    EXPECT_TRUE(curve->isVisible());
}

namespace {
// The target check's stored rows: per patch its number, picture id and
// measured dot area.
struct TargetPatchRow {
    int nr = 0;
    QString imgId;
    QString val;
};

std::vector<TargetPatchRow> targetPatches(int checkId)
{
    std::vector<TargetPatchRow> rows;
    QSqlQuery query(QavDataDm->db());
    query.prepare(QStringLiteral("select nr, ImgId, val from Targetdata where measid=? order by nr"));
    query.addBindValue(checkId);
    query.exec();
    while (query.next())
        rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

QString targetStatus(int checkId)
{
    QSqlQuery query(QavDataDm->db());
    query.prepare(QStringLiteral("select Status from Targetmeas where id=?"));
    query.addBindValue(checkId);
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("<no check>");
}

QString picturePath(const QString& imgId)
{
    return paths::imageDir() + "/" + imgId + ".png";
}

void runSql(const QString& statement)
{
    QSqlQuery query(QavDataDm->db());
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
}

// Two screens of the same size: the camera serves the one "current" names.
QString targetCameraFolder()
{
    const QString folder = test::scratchDir("target-camera");
    for (auto [name, area] : {std::pair{"light.png", 0.3}, {"dark.png", 0.7}}) {
        test::ScreenSpec spec = screenSpec();
        spec.dotArea = area;
        test::renderScreen(spec).image.save(folder + "/" + name);
    }
    test::writeFile(folder + "/current", "light.png\n");
    return folder;
}
}  // namespace

class TargetCheckInProcess : public ProgramInProcess {
protected:
    void SetUp() override
    {
        QDir().mkpath(paths::programDir());
        test::writeFile(QDir(paths::programDir()).filePath("Target.ini"), targetIni);
        // A target that has not expired, so no reminder comes between the steps.
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetdate", "31.12.2099", RegText);
        cameraFolder = servedPatches();
        startServing(cameraFolder, cameraName, 4, screenSpec().ppi);
        target = dynamic_cast<TFrmTarget*>(Windows().FrmTarget);
        chooser = dynamic_cast<TFrmSelectTarget*>(Windows().FrmSelectTarget);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(chooser, nullptr);
        targetCommand = frame->findChild<QAction*>(QStringLiteral("Target1"));
        ASSERT_NE(targetCommand, nullptr);
    }
    void TearDown() override
    {
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
        // The mode lives as long as the program; the next test starts a new one.
        if (ProgramTargetMode().On())
            ProgramTargetMode().SetTargetMode(false);
        ProgramInProcess::TearDown();
    }

    // Runs `command` while the operator answers the chooser with `keys`.
    void answerChooser(std::vector<Qt::Key> keys, const std::function<void()>& command)
    {
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
        QTimer::singleShot(0, chooser, [this, keys] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
            for (Qt::Key key : keys)
                QTest::keyClick(QApplication::focusWidget(), key);
        });
        command();
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
        // The window manager hands the keyboard back to the frame.
        QApplication::setActiveWindow(frame);
    }
    // F5, F3 and F7 on the selected patch, as the operator measures it.
    void measurePatch()
    {
        press(Qt::Key_F5);
        press(Qt::Key_F3);
        press(Qt::Key_F7);
        Windows().FrmGrid->WaitForPictures();
    }
    bool shown(const QWidget* mark) const { return mark->isVisibleTo(target); }

    // Two patches, each the band 0..50 %: the light screen measures
    // inside, the dark one outside.
    QByteArray targetIni = "[TARGET]\nP1=25\nP2=25\n[TOLP]\nP1=25\nP2=25\n[TOLN]\nP1=25\nP2=25\n";
    std::function<QString()> servedPatches = targetCameraFolder;
    QString cameraName = QStringLiteral("Bench Microscope");
    QString cameraFolder;
    TFrmTarget* target = nullptr;
    TFrmSelectTarget* chooser = nullptr;
    QAction* targetCommand = nullptr;
};

// The target's 50 % patch as a digitally made target holds it: a
// round-square spot whose dots touch their four neighbours at the corners,
// seen through the QM150 camera, whose frames the program corrects.
class CheckerboardTargetInProcess : public TargetCheckInProcess {
protected:
    CheckerboardTargetInProcess()
    {
        targetIni = "[TARGET]\nP1=50\n[TOLP]\nP1=1.5\n[TOLN]\nP1=1.5\n";
        cameraName = QStringLiteral("QM150 Camera");
        servedPatches = [] {
            const QString folder = test::scratchDir("checkerboard-camera");
            test::ScreenSpec spec = screenSpec();
            spec.lpi = 175.1724137896;
            spec.angleDegrees = 45;
            spec.dotArea = 0.5;
            spec.cosineSpot = true;
            spec.ink = test::Bgr{30, 25, 25};
            spec.paper = test::Bgr{230, 236, 238};
            spec.supersample = 2;
            spec.correctedBy = test::LensCorrection{-40, -40, 10, 1.0};
            test::renderScreen(spec).image.save(folder + "/patch.png");
            return folder;
        };
    }
};

TEST_F(TargetCheckInProcess, ACheckMeasuredWithF7PassesThenFailsOnAPatchMeasuredAgain)
{
    // A stored check, complete and in tolerance, that was not marked passed.
    runSql("insert into Targetmeas (id, qavdate, qavtime, Operator, Status) values (1, '05.07.2005', '14:00', 'Bo', '')");
    for (int nr : {1, 2})
        runSql(QStringLiteral("insert into Targetdata (nr, measid, ImgId) values (%1, 1, '')").arg(nr));
    runSql("update Targetdata set ref=50, tolp=2, toln=2, val=50.5 where measid=1");

    answerChooser({Qt::Key_Return}, [this] { targetCommand->trigger(); });
    ASSERT_TRUE(target->NewCheckActive());
    ASSERT_TRUE(target->isVisible());
    EXPECT_EQ(target->GetCheckId(), 2);
    ASSERT_EQ(target->SelectedPatchRow(), 1);

    measurePatch();
    EXPECT_FALSE(shown(target->ImgActOk) || shown(target->ImgActErr)) << "incomplete";
    measurePatch();
    std::vector<TargetPatchRow> patches = targetPatches(2);
    ASSERT_EQ(patches.size(), 2u);
    for (const TargetPatchRow& patch : patches) {
        EXPECT_FALSE(patch.val.isEmpty()) << patch.nr;
        EXPECT_TRUE(QFile::exists(picturePath(patch.imgId))) << patch.nr;
    }
    EXPECT_TRUE(shown(target->ImgActOk));
    EXPECT_FALSE(shown(target->ImgActErr));
    EXPECT_EQ(targetStatus(2), "O");

    // Patch 1 again, now on the dark screen: out of tolerance.
    test::writeFile(cameraFolder + "/current", "dark.png\n");
    QTest::qWait(300);
    target->SelectPatchRow(1);
    measurePatch();
    const std::vector<TargetPatchRow> again = targetPatches(2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].imgId, patches[0].imgId);
    EXPECT_FALSE(QFile::exists(picturePath(patches[0].imgId)));
    EXPECT_TRUE(QFile::exists(picturePath(again[0].imgId)));
    EXPECT_TRUE(shown(target->ImgActErr));
    EXPECT_FALSE(shown(target->ImgActOk));
    EXPECT_EQ(targetStatus(2), "");

    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();

    // The stored check opened from the window keeps its status; F7 only
    // tells that no new check is shown.
    answerChooser({Qt::Key_Down, Qt::Key_Return}, [this] { target->btnOpenClick(); });
    EXPECT_FALSE(target->NewCheckActive());
    EXPECT_EQ(target->GetCheckId(), 1);
    EXPECT_TRUE(shown(target->ImgActErr));
    measurePatch();
    EXPECT_EQ(targetStatus(1), "");
    EXPECT_EQ(targetStatus(2), "");
    EXPECT_EQ(targetPatches(1)[0].val, "50.5");
    ASSERT_EQ(recorder.shown().size(), 1u);
    EXPECT_EQ(recorder.shown()[0].icon, DialogIcon::Information);
}

TEST_F(CheckerboardTargetInProcess, AFiftyPercentCheckerboardPatchIsStoredWithinTarget)
{
    answerChooser({Qt::Key_Return}, [this] { targetCommand->trigger(); });
    ASSERT_TRUE(target->NewCheckActive());
    ASSERT_EQ(target->SelectedPatchRow(), 1);
    measurePatch();
    const std::vector<TargetPatchRow> patches = targetPatches(target->GetCheckId());
    ASSERT_EQ(patches.size(), 1u);
    bool isNumber = false;
    const double stored = QLocale().toDouble(patches[0].val, &isNumber);
    ASSERT_TRUE(isNumber) << patches[0].val.toStdString() << recorder.texts().join("|").toStdString();
    EXPECT_NEAR(stored, 50, 1.5);
    EXPECT_TRUE(shown(target->ImgActOk));
    EXPECT_FALSE(shown(target->ImgActErr));
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(TargetCheckInProcess, TargetModeSwitchesTheFrameAndTheMeasuringWindowAndBringsThemBack)
{
    gsLangText.set(85, QStringLiteral("Target"));
    QTest::qWait(100);
    main->cbPlateType->setCurrentIndex(5);
    main->lOrder->setText(QStringLiteral("Job 12"));
    const auto unchanged = [this] {
        EXPECT_EQ(main->cbPlateType->currentIndex(), 5);
        EXPECT_TRUE(main->cbPlateType->isVisibleTo(main));
        EXPECT_EQ(main->lOrder->text(), "Job 12");
        EXPECT_TRUE(frame->ActualSettings1->isEnabled());
        EXPECT_FALSE(frame->btnTarget->Down());
        EXPECT_FALSE(target->isVisible());
    };

    // The chooser cancelled changes nothing.
    answerChooser({Qt::Key_Escape}, [this] { targetCommand->trigger(); });
    unchanged();
    EXPECT_EQ(targetStatus(1), "<no check>");

    answerChooser({Qt::Key_Return}, [this] { targetCommand->trigger(); });
    EXPECT_TRUE(ProgramTargetMode().On());
    EXPECT_FALSE(frame->ActualSettings1->isEnabled());
    EXPECT_TRUE(frame->btnTarget->Down());
    EXPECT_FALSE(main->cbPlateType->isVisibleTo(main));
    EXPECT_EQ(main->lOrder->text(), "Target");
    targetCommand->trigger();
    EXPECT_FALSE(ProgramTargetMode().On());
    unchanged();

    // Curve mode ends target mode.
    answerChooser({Qt::Key_Return}, [this] { targetCommand->trigger(); });
    ASSERT_TRUE(ProgramTargetMode().On());
    main->SetCurveMode(true);
    EXPECT_FALSE(ProgramTargetMode().On());
    EXPECT_TRUE(frame->ActualSettings1->isEnabled());
    EXPECT_EQ(main->cbPlateType->currentIndex(), 5);
    EXPECT_FALSE(target->isVisible());
    main->SetCurveMode(false);
}

TEST_F(TargetCheckInProcess, LeavingTargetModeBringsBackTheOperatorsPlateTypeWhicheverPatchIsSelected)
{
    // A first check leaves its grid on patch 2, as measuring does.
    answerChooser({Qt::Key_Return}, [this] { targetCommand->trigger(); });
    ASSERT_TRUE(ProgramTargetMode().On());
    target->SelectPatchRow(2);
    targetCommand->trigger();
    ASSERT_FALSE(ProgramTargetMode().On());

    // The operator picks a plate type, then starts a new check and opens the stored one.
    main->cbPlateType->setCurrentIndex(5);
    main->cbPlateTypeChange();
    const int operatorsRow = PlateTypeRowOfComboIndex(5);
    for (const std::vector<Qt::Key>& choice : {std::vector<Qt::Key>{Qt::Key_Return}, {Qt::Key_Down, Qt::Key_Return}}) {
        answerChooser(choice, [this] { targetCommand->trigger(); });
        ASSERT_TRUE(ProgramTargetMode().On());
        target->SelectPatchRow(2);
        targetCommand->trigger();
        EXPECT_FALSE(ProgramTargetMode().On());
        EXPECT_EQ(main->cbPlateType->currentIndex(), 5) << choice.size();
        EXPECT_EQ(corvala::iniFile(main->IniFile()).readInteger("Flex", "Method", -1), operatorsRow) << choice.size();
    }
}

namespace {
// Answers the device and target data dialog of a first start as the
// operator does: calibration code, both serials, OK.
void answerFirstStartDialog(QTimer& poll, int calibration)
{
    QObject::connect(&poll, &QTimer::timeout, [&poll, calibration] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "frmPassCheck" || !window->isVisible())
                continue;
            poll.stop();
            window->findChild<QLineEdit*>("CodeEdit")->setText(QString::number(calibration));
            window->findChild<QLineEdit*>("eDeviceSerial")->setText("D-2026-17");
            window->findChild<QLineEdit*>("eTargetSerial")->setText("T-2026-04");
            window->findChild<QPushButton*>("btnOK")->click();
        }
    });
    poll.start(20);
}

QStringList checkSerials(int checkId)
{
    QSqlQuery query(QavDataDm->db());
    query.prepare(QStringLiteral("select Deviceserial, Targetserial from Targetmeas where id=?"));
    query.addBindValue(checkId);
    return query.exec() && query.next() ? QStringList{query.value(0).toString(), query.value(1).toString()}
                                        : QStringList{"<no check>"};
}
}  // namespace

// A fresh installation: the start-up asks for the device's data.
class FirstStartTargetCheck : public TargetCheckInProcess {
protected:
    void SetUp() override
    {
        beforeStart = [this] {
            test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nMethod=4\n");
            qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
            answerFirstStartDialog(firstStartAnswer, int(screenSpec().ppi));
        };
        TargetCheckInProcess::SetUp();
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    }
    QTimer firstStartAnswer;
};

TEST_F(FirstStartTargetCheck, TheSerialsGivenAtTheFirstStartGoWithTheResultsAndChecksOfThatSession)
{
    ASSERT_FALSE(firstStartAnswer.isActive()) << "the first start asked for the device's data";
    // A stored check of another target, opened first: its serial is the one shown.
    runSql("insert into Targetmeas (id, qavdate, qavtime, Operator, Targetserial, Status) "
           "values (1, '05.07.2005', '14:00', 'Bo', 'T-OLD', '')");
    answerChooser({Qt::Key_Down, Qt::Key_Return}, [this] { targetCommand->trigger(); });
    ASSERT_TRUE(ProgramTargetMode().On());
    EXPECT_EQ(target->lTargetDB->text(), "T-OLD");

    answerChooser({Qt::Key_Return}, [this] { target->btnOpenClick(); });
    ASSERT_TRUE(target->NewCheckActive());
    EXPECT_EQ(checkSerials(2), QStringList({"D-2026-17", "T-2026-04"}));
    EXPECT_EQ(target->lTargetDB->text(), "T-2026-04") << "the report prints the new check's serial";
    EXPECT_EQ(target->lDeviceSerial->text(), "D-2026-17");
    targetCommand->trigger();

    // An ordinary result of the same session carries the device serial.
    press(Qt::Key_F5);
    press(Qt::Key_F3);
    press(Qt::Key_F6);
    Windows().FrmGrid->WaitForPictures();
    QSqlQuery query(QavDataDm->db());
    ASSERT_TRUE(query.exec("select Serial from data"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "D-2026-17");
}
