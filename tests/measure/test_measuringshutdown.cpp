// The measuring window's Video for Windows capture path ([Flex] `Is_VfW`)
// and its shutdown: the driver found by number, frames frozen through the
// clipboard, clicks on the live picture, loaded pictures analysed without
// capturing, and the release steps with their log lines, each guarded.

#include "analysis/analysisrecords.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/pcheck.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "capture/capturedevices.h"
#include "capture/capturewindow.h"
#include "capture/videocapture.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/v4l2fake.h"
#include "measuringwindowtest.h"
#include "tests/support/framebytes.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace corvala;
using namespace corvala::v4l2;
using corvala::test::packed;
using corvala::test::patternPicture;
using corvala::test::sameBytes;

namespace {
// Drives the measuring window against fake cameras and checks what its state, its picture,
// Flex.ini, the registry and log.txt hold afterwards. A test that needs a picture adds its camera
// first, then starts the window from a Flex.ini text and acts through clicks or direct calls.
// Pictures come from numbered patterns, so comparing bytes tells a camera frame from a loaded
// file. The log is read as a list of its non-empty lines, which lets the shutdown tests compare
// whole sequences, order included.
QStringList logLines()
{
    return QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt")).split('\n', Qt::SkipEmptyParts);
}

QString registryText(const char* name)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QString::fromLatin1(name), value);
    return value.toString();
}

class MeasuringVfW : public MeasuringWindowTest {
protected:
    // The frame is packed once and held by value in the lambda, so it outlives this function and
    // every request returns the same bytes. A test can therefore expect exactly patternPicture
    // with the same size and seed. At one frame every 20 ms, the 200 ms waits in the tests leave
    // room for about ten frames.
    std::shared_ptr<FakeCamera> addCamera(const QByteArray& name, int seed)
    {
        auto camera = fakes.addCamera(name, {bgrFormat({{640, 480}})});
        const QByteArray frame = packed(patternPicture({640, 480}, seed));
        camera->frameSource = [frame] { return frame; };
        camera->framePeriod = std::chrono::milliseconds(20);
        return camera;
    }
    // Cameras must be added before this call, as the start already connects to the driver.
    void startShown(const QByteArray& flexIni)
    {
        start(flexIni);
        window->show();
    }
};
}  // namespace

TEST_F(MeasuringVfW, WithoutAStoredDriverTheFirstThatConnectsIsTakenAndItsFramesAreFrozen)
{
    // The driver number counts capture devices only.
    fakes.addMetadataNode("Metadata");
    auto camera = addCamera("Webcam", 4);
    startShown("[Flex]\nPixelperinch334=3000\nIs_VfW=1\n");
    EXPECT_TRUE(gCameraReady);
    ASSERT_NE(window->CapWnd, nullptr);
    // The metadata node was added before the webcam, so counting every node would give the webcam
    // number 1; 0 shows that the node was left out.
    EXPECT_EQ(window->DeviceIndex, 0);
    // The Flex.ini text above has no Drvindex, so this 0 was written by the start itself.
    EXPECT_EQ(IniFile(flexPath()).readString("Flex", "Drvindex", ""), "0");
    EXPECT_TRUE(window->Live);
    EXPECT_FALSE(window->CapWnd->isHidden());
    EXPECT_EQ(window->CapWnd->size(), QSize(640, 480));
    EXPECT_TRUE(window->gCap->isHidden());
    EXPECT_TRUE(camera->streaming());

    // F5 takes the frame through the clipboard; the live picture goes off.
    QTest::qWait(200);
    // Stands for an earlier reading, which must not stay beside a new frame.
    window->lODotA->setText("12");
    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, patternPicture({640, 480}, 4)));
    EXPECT_TRUE(sameBytes(window->Bild->Picture(), window->IBild));
    EXPECT_FALSE(window->Live);
    EXPECT_TRUE(window->CapWnd->isHidden());
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();

    // With the live picture off, a capture switches it on and waits for the driver first.
    window->IBild = QImage();
    QElapsedTimer timer;
    timer.start();
    click(window->btnCapture);
    // The wait happens inside the click, since the timer runs around nothing else.
    EXPECT_GE(timer.elapsed(), 500);
    EXPECT_TRUE(sameBytes(window->IBild, patternPicture({640, 480}, 4)));

    // A click on the live picture reaches the picture area, which captures.
    click(window->btnPreview);
    ASSERT_TRUE(window->Live);
    QTest::qWait(200);
    // Emptied so that the comparison after the click can pass only with a newly frozen frame.
    window->IBild = QImage();
    QTest::mouseClick(window->CapWnd, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(sameBytes(window->IBild, patternPicture({640, 480}, 4)));
    EXPECT_FALSE(window->Live);
    // ... while a click on the frozen picture does not.
    window->IBild = QImage();
    // Same point as the click before, but sent to the picture area with the live picture off:
    // IBild stays null.
    QTest::mouseClick(window->Bild, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(window->IBild.isNull());
}

TEST_F(MeasuringVfW, ALoadedPictureIsAnalysedWithoutCapturingAndTheZoomCapturesOnlyALivePicture)
{
    addCamera("Webcam", 8);
    startShown("[Flex]\nPixelperinch334=3000\nIs_VfW=1\nDrvindex=0\n");
    ASSERT_TRUE(window->Live);
    const QImage file = patternPicture({640, 480}, 77);
    const QString path = test::scratchDir("pictures") + "/file.bmp";
    ASSERT_TRUE(file.save(path));
    // The answer has to be queued before the click, because the file is asked for while the click
    // is handled.
    recorder.answerNextFile(path);
    click(window->LoadImage1);
    EXPECT_TRUE(window->ImageLoaded);
    EXPECT_TRUE(window->CapWnd->isHidden());
    window->btnAnalyseClick();
    // Pattern 77 is the file's and pattern 8 the camera's, so a capture during the analysis would
    // show here.
    EXPECT_TRUE(sameBytes(window->IBild, file));

    // Zoom in from the live picture freezes a frame first.
    click(window->btnPreview);
    EXPECT_FALSE(window->ImageLoaded);
    QTest::qWait(200);
    click(window->ZoomIn);
    EXPECT_EQ(window->ZoomLevel, 1);
    EXPECT_FALSE(window->Live);
    EXPECT_TRUE(sameBytes(window->IBild, patternPicture({640, 480}, 8)));
}

// A picture from a file or handed over by an image window ends the live
// picture: nothing captures over it, neither the analyses nor Ctrl+G and
// Ctrl+M.
TEST_F(MeasuringVfW, APictureFromElsewhereEndsTheLivePictureAndIsWhatTheAnalysesRead)
{
    addCamera("Webcam", 8);
    startShown("[Flex]\nPixelperinch334=3000\nIs_VfW=1\nDrvindex=0\n");
    const QImage picture = patternPicture({640, 480}, 77);
    const QString path = test::scratchDir("pictures") + "/file.bmp";
    ASSERT_TRUE(picture.save(path));
    // Each entry pairs a name for the failure trace with one way a picture reaches the window:
    // through the file dialog, or handed over directly as an image.
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> give;
    } ways[] = {
        {"Load Image",
         [&](TfrmMain& w) {
             recorder.answerNextFile(path);
             w.LoadImage1Click();
         }},
        {"image window", [&](TfrmMain& w) { w.TakePictureForAnalysis(picture); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The way tried before has ended the live picture, so each round switches it on again. The
        // first round may find it on already, and it must be on after the click in that case too.
        click(window->btnPreview);
        QTest::qWait(200);
        ASSERT_TRUE(window->Live);
        way.give(*window);
        EXPECT_FALSE(window->Live);
        EXPECT_TRUE(window->CapWnd->isHidden());
        EXPECT_TRUE(window->ImageLoaded);
        // The three run one after the other on the same picture, so a later one also shows that
        // those before it left IBild unchanged.
        for (auto analysis : {&TfrmMain::GrayscaleAnalysis, &TfrmMain::MeasureMottle, &TfrmMain::btnAnalyseClick}) {
            (window.get()->*analysis)();
            EXPECT_TRUE(sameBytes(window->IBild, picture));
            EXPECT_TRUE(window->CapWnd->isHidden());
        }
    }
}

TEST_F(MeasuringVfW, ShutdownReleasesEveryPathWithItsLogLinesAndKeepsTheSettings)
{
    for (bool vfw : {true, false}) {
        SCOPED_TRACE(vfw ? "Video for Windows" : "DirectShow");
        addCamera("Webcam", 1);
        startShown(vfw ? "[Flex]\nPixelperinch334=3000\nIs_VfW=1\n" : "[Flex]\nPixelperinch334=3000\n");
        ASSERT_TRUE(Errlog);
        // The box and the Mottle button get opposite states, and both swap in the second round. A
        // value left over from the first round therefore cannot pass for one written in the
        // second.
        window->CheckSaveImg->setChecked(!vfw);
        window->btnMottle->SetDown(vfw);
        // Set in the global record and not through the colour box: the shutdown has to store what
        // the record holds.
        gActPlateType.Color = 3;
        window->Brightnesstimer->start();
        gslJobId << "1";

        // Removed just before the shutdown, because the lines of the start would spoil the exact
        // comparison below.
        QFile::remove(paths::programDir() + "/log.txt");
        window->Uninit();
        EXPECT_FALSE(window->Brightnesstimer->isActive());
        // The order counts: the VfW line comes between the DirectShow and the Errlog line, and
        // only if that path was used. That makes ten lines in the first round and nine in the
        // second. Four of them follow "Errlog close OK", so logging has to go on working after
        // that step.
        QStringList expected{"InitMeas OK", "CloseImgWindows OK", "FrmImgWindow OK", "DirectShow close OK"};
        if (vfw)
            expected << "VfW close OK";
        expected << "Errlog close OK" << "gPNG.Free OK" << "IBild.free OK" << "gslJobId.Free OK"
                 << "gslCurveId.Free OK";
        EXPECT_EQ(logLines(), expected);
        EXPECT_EQ(Errlog, nullptr);
        EXPECT_EQ(window->CapWnd, nullptr);
        EXPECT_TRUE(gslJobId.isEmpty());
        EXPECT_EQ(IniFile(flexPath()).readString("Flex", "Color", ""), "3");
        EXPECT_EQ(registryText("SaveImg"), vfw ? "0" : "1");
        EXPECT_EQ(registryText("Mottle"), vfw ? "1" : "0");
        for (auto& camera : fakes.cameras)
            EXPECT_FALSE(camera->streaming());

        // Cleared again, so that only the lines of the closing itself are compared; Uninit has
        // already run by then.
        QFile::remove(paths::programDir() + "/log.txt");
        window->close();
        EXPECT_EQ(logLines(), (QStringList{"----TfrmMain.FormClose-----", "gCap.Free-----",
                                           "----TfrmMain.FormClose-OK"}));
        // The window goes before the cameras it used. Without clearing the list, the second round
        // would find two webcams.
        window.reset();
        fakes.cameras.clear();
    }
    // The box ticked at shutdown is ticked at the next start.
    startShown("[Flex]\nPixelperinch334=3000\n");
    // The second round ended with SaveImg at "1", and the new window takes the tick from there. No
    // camera is left for this start.
    EXPECT_TRUE(window->CheckSaveImg->isChecked());
}

TEST_F(MeasuringVfW, AFailingSettingsWriteIsLoggedAndTheShutdownGoesOn)
{
    startShown("[Flex]\nPixelperinch334=3000\n");
    // Neither Flex.ini nor the registry file can be replaced by a folder.
    QFile::remove(flexPath());
    // A folder can take the name only once the file is gone, hence the removal before each mkpath.
    QDir().mkpath(flexPath());
    QFile::remove(test::registryDir() + "/HKLM.reg");
    QDir().mkpath(test::registryDir() + "/HKLM.reg");
    window->Uninit();
    const QStringList lines = logLines();
    int failed = 0;
    for (const QString& line : lines)
        failed += line.contains(" failed: ");
    // Counts the log lines that report a failure, each adding 0 or 1. Another guarded write to
    // either place would change the number.
    EXPECT_EQ(failed, 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Errlog close OK"));
    // The last release step still logs its line, so none of the failures cut the shutdown short.
    EXPECT_EQ(lines.last(), "gslCurveId.Free OK");
    EXPECT_EQ(Errlog, nullptr);
}
