// The program's start-up with the real measuring window: what a scripted
// first start leaves behind (the program's entry in the registry, the main
// database with every table of its connection, the plate type in Flex.ini),
// and the silent end of a start without calibration.

#include "app/containerform.h"
#include "app/kxbutton.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/startup.h"
#include "tests/support/windowstandins.h"
#include "measure/frmmain.h"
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

#include <QComboBox>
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
    EXPECT_EQ(IniFile(QDir::current().filePath("Flex.ini")).readInteger("Flex", "Method", -1), 1);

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

TEST_F(MeasuringStartup, WithoutCalibrationAScriptedStartEndsSilently)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    EXPECT_TRUE(run("[Flex]\n"));  // the start-up goes on to its end ...
    EXPECT_TRUE(programEndRequested());  // ... and the message loop ends at once
    EXPECT_TRUE(recorder.shown().empty());
    EXPECT_TRUE(mainTables().isEmpty());
}
