// The program's start-up with the real measuring window: what a scripted
// first start leaves behind (the program's entry in the registry, the main
// database with every table of its connection, the plate type in Flex.ini),
// and the silent end of a start without calibration.

#include "analysis/analysisrecords.h"
#include "app/containerform.h"
#include "app/kxbutton.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/startup.h"
#include "tests/support/windowstandins.h"
#include "measure/frmmain.h"
#include "measure/frmpasscheck.h"
#include "measure/platetype.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/v4l2fake.h"
#include "capture/videocapture.h"
#include "tests/support/framebytes.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace corvala;

namespace {
class MeasuringWindowFactory : public StandInWindowFactory {
public:
    std::unique_ptr<MeasuringWindow> createMeasuringWindow() override { return std::make_unique<TfrmMain>(); }
};

class MeasuringStartup : public ::testing::Test {
protected:
    void TearDown() override
    {
        FreeProgramWindows();
        resetProgramEndRequest();
    }
    bool run(const QByteArray& flexIni)
    {
        test::writeFile(QDir::current().filePath("Flex.ini"), flexIni);
        for (const QString& folder : {paths::dataDir(), paths::logDir()})
            QDir().mkpath(folder);
        StartupLog log;
        log.create();
        test::installLanguageDatabase();
        StartupServices services = BasicStartupServices();
        services.factory = &factory;
        services.printerCount = [] { return 0; };
        return RunWindowStartup(log, services);
    }
    QStringList mainTables() const
    {
        const QString file = paths::dataDir() + "/" + kDatabaseFileName;
        QStringList tables;
        // The running program holds its database alone: it is read through
        // the program's own connection then.
        if (QavDataDm && QSqlDatabase::database(kDbConnection, false).isOpen()) {
            QSqlQuery query("select name from sqlite_master where type='table'", QavDataDm->db());
            while (query.next())
                tables << query.value(0).toString();
            return tables;
        }
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "inspect");
            raw.setDatabaseName(file);
            if (QFile::exists(file) && raw.open()) {
                QSqlQuery query("select name from sqlite_master where type='table'", raw);
                while (query.next())
                    tables << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase("inspect");
        return tables;
    }

    MeasuringWindowFactory factory;
    // The start-up starts the camera: never a real one in a test.
    v4l2::FakeDeviceSystem cameras;
    v4l2::ScopedDeviceSystem cameraScope{cameras};
};

QString programEntry(const char* name)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegProgramKey, QString::fromLatin1(name), value);
    return value.toString();
}
}  // namespace

TEST_F(MeasuringStartup, ScriptedFirstStartWritesTheProgramEntryAndCreatesTheMainDatabase)
{
    cameras.addCamera("QM150 Camera", {v4l2::bgrFormat({{640, 480}})});
    ASSERT_TRUE(run("[Flex]\nPixelperinch334=3000\n"));
    EXPECT_FALSE(programEndRequested());
    auto* window = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(TFrmContainer::FormShowing(window));
    EXPECT_EQ(window->cbPlateType->currentText(), "Vovur Plates");
    EXPECT_EQ(window->cbColor->count(), 5);
    EXPECT_EQ(window->windowTitle(), "Measurement");

    EXPECT_EQ(programEntry("PrgDir"), paths::programDir() + "/");
    EXPECT_FALSE(programEntry("Version").isEmpty());
    QStringList expected = TablesOfConnection(kDbConnection);
    QStringList tables = mainTables();
    for (const QString& table : expected)
        EXPECT_TRUE(tables.contains(table, Qt::CaseInsensitive)) << table.toStdString();
    EXPECT_FALSE(tables.contains("customer", Qt::CaseInsensitive));
    // The plate type taken by default is not written: Flex.ini changes only with a value.
    EXPECT_EQ(IniFile(QDir::current().filePath("Flex.ini")).readInteger("Flex", "Method", -1), -1);

    // The start-up ends with the camera's live picture on.
    EXPECT_EQ(IniFile(QDir::current().filePath("Flex.ini")).readString("Flex", "Camera", ""), "QM150 Camera");
    EXPECT_TRUE(window->gCap->Previewing());
    EXPECT_FALSE(window->gCap->isHidden());
}

// The frame is disabled for a while during the start: the plain measuring
// tool is still down when the window shows. The status bar names a loaded
// picture file until a camera frame replaces the picture.
TEST_F(MeasuringStartup, ThePlainToolIsDownAtStartAndACameraFrameReplacesTheLoadedFilesName)
{
    auto camera = cameras.addCamera("Webcam", {v4l2::bgrFormat({{640, 480}})});
    const QByteArray frame = test::packed(test::patternPicture({640, 480}, 3));
    camera->frameSource = [frame] { return frame; };
    camera->framePeriod = std::chrono::milliseconds(20);
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    ASSERT_TRUE(run("[Flex]\nPixelperinch334=3000\n"));
    auto* window = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->DrawStdBtn->Down());
    EXPECT_EQ(window->DrawStdBtn->State(), TkxButton::bsDown);

    const QString file = QDir::current().filePath("loaded.bmp");
    ASSERT_FALSE(WriteBmpFile(file, test::patternPicture({320, 240}, 5)).has_value());
    recorder.answerNextFile(file);
    window->LoadImage1Click();
    EXPECT_EQ(FrmContainer->StatusText(3), file);
    window->btnCaptureClick();
    EXPECT_TRUE(test::sameBytes(window->IBild, test::patternPicture({640, 480}, 3)));
    EXPECT_TRUE(FrmContainer->StatusText(3).isEmpty());
    EXPECT_TRUE(recorder.shown().size() == 1) << recorder.texts().join('|').toStdString();
}

// The colour the operator left (stored at shutdown) wins over the one the
// plate type brings, at start and when a language change applies the plate
// type again.
TEST_F(MeasuringStartup, TheStoredColourComesBackAndSurvivesALanguageChange)
{
    ASSERT_NE(corvala::PlateTypeTable[4].Color, 2);
    ASSERT_TRUE(run("[Flex]\nPixelperinch334=3000\nMethod=4\nColor=2\n"));
    auto* window = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cbPlateType->currentText(), "Coated Paper");
    EXPECT_EQ(gActPlateType.Color, 2);
    EXPECT_EQ(gActPlateType.Channel, 2);
    EXPECT_EQ(window->cbColor->currentIndex(), 2);

    window->cbColor->setCurrentIndex(0);
    window->cbColorChange();
    static_cast<MeasuringWindow*>(window)->ApplyPlateType(4);  // the language load's refresh
    EXPECT_EQ(gActPlateType.Color, 0);
    EXPECT_EQ(window->cbColor->currentIndex(), 0);
    EXPECT_EQ(window->cbPlateType->currentText(), "Coated Paper");
}

TEST_F(MeasuringStartup, WithoutCalibrationAScriptedStartEndsSilently)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    EXPECT_FALSE(run("[Flex]\n"));  // nothing after the measuring window's start runs ...
    EXPECT_TRUE(programEndRequested());  // ... nor the message loop
    EXPECT_TRUE(recorder.shown().empty());
    EXPECT_TRUE(mainTables().isEmpty());
    const QString log = QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt"));
    EXPECT_TRUE(log.endsWith("FrmContainer.repaint OK\n")) << log.toStdString();
    EXPECT_FALSE(TFrmContainer::FormShowing(Windows().frmMain->form()));
}

TEST_F(MeasuringStartup, ResultsShownBringTheMeasuringWindowBeforeTheTable)
{
    ASSERT_TRUE(run("[Flex]\nPixelperinch334=3000\n"));
    auto* window = dynamic_cast<TfrmMain*>(Windows().frmMain);
    ASSERT_NE(window, nullptr);
    TFrmContainer::ShowForm(Windows().FrmGrid->form());
    auto* area = FrmContainer->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->subWindowList(QMdiArea::StackingOrder).last()->widget(), Windows().FrmGrid->form());

    window->ShowResults();  // the last step of every analysis (F3)
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), window->MdiFrame());
    EXPECT_EQ(area->activeSubWindow(), window->MdiFrame());
}

TEST_F(MeasuringStartup, AFirstStartLeftWithoutAUsableCodeEndsInOrder)
{
    // The operator closes the device and target data dialog with Escape, with
    // its close box, or confirms the code 0 or 00000, which is refused as in
    // the settings and asked for again, and then leaves with Escape.
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    const auto refusedThenEscape = [&recorder](const char* code) {
        return [&recorder, code](TfrmPassCheck& d) {
            recorder.clear();
            d.CodeEdit->setText(code);
            d.btnOK->click();
            EXPECT_EQ(recorder.texts(), QStringList{"The calibration code must not be 0."});
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.CodeEdit->hasFocus());
            QTest::keyClick(&d, Qt::Key_Escape);
        };
    };
    const std::pair<const char*, std::function<void(TfrmPassCheck&)>> answers[] = {
        {"Escape", [](TfrmPassCheck& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmPassCheck& d) { d.close(); }},
        {"code 0", refusedThenEscape("0")},
        {"code 00000", refusedThenEscape("00000")},
    };
    const QByteArray scripted = qgetenv("CORVALAFLEXO_NONINTERACTIVE");
    qunsetenv("CORVALAFLEXO_NONINTERACTIVE");  // an operator answers
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        bool asked = false;
        QTimer operatorAnswers;
        QObject::connect(&operatorAnswers, &QTimer::timeout, [&, answer = answer] {
            if (auto* dialog = qobject_cast<TfrmPassCheck*>(QApplication::activeModalWidget())) {
                operatorAnswers.stop();
                asked = true;
                answer(*dialog);
            }
        });
        operatorAnswers.start(20);
        EXPECT_FALSE(run("[Flex]\n"));
        operatorAnswers.stop();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(programEndRequested());
        const QString log = QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt"));
        EXPECT_TRUE(log.endsWith("FrmContainer.repaint OK\n")) << log.toStdString();
        EXPECT_EQ(IniFile(QDir::current().filePath("Flex.ini")).readInteger("Flex", "Pixelperinch334", -1), -1);
        FreeProgramWindows();
        resetProgramEndRequest();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
    qputenv("CORVALAFLEXO_NONINTERACTIVE", scripted);
}
