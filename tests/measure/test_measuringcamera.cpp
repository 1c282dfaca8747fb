// The measuring window's camera: the device chosen at start, the live
// picture, frames frozen into the working bitmap (byte for byte from an
// ordinary camera, corrected from the QM150 camera), the bounded waits, the
// restart after the device was lost, the device and format choice, and the
// zoom steps. Ordinary cameras are fake devices; the QM150 camera is the
// virtual camera.

#include "analysis/analysisrecords.h"
#include "analysis/framecorrection.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/globals.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "capture/capturedevices.h"
#include "capture/frmdriver.h"
#include "capture/frmformat.h"
#include "capture/videocapture.h"
#include "measure/camerastart.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/v4l2fake.h"
#include "platform/virtualcamera.h"
#include "tests/support/picturekit.h"
#include "measuringwindowtest.h"
#include "recordingresultstable.h"
#include "tests/support/framebytes.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace corvala;
using namespace corvala::v4l2;
using corvala::test::packed;
using corvala::test::patternPicture;
using corvala::test::sameBytes;

namespace {
QString flexText(const char* key)
{
    return IniFile(flexPath()).readString("Flex", key, "<none>");
}

// The picture a fake camera streams; the test changes it while the camera's
// own thread reads it.
class ServedPicture {
public:
    void set(const QImage& next)
    {
        std::lock_guard lock(mutex);
        picture = next;
    }
    QImage get() const
    {
        std::lock_guard lock(mutex);
        return picture.copy();
    }

private:
    mutable std::mutex mutex;
    QImage picture;
};

// A camera of the fake system that streams one picture (or nothing) on its own.
struct StreamingCamera {
    std::shared_ptr<FakeCamera> device;
    std::shared_ptr<ServedPicture> served;

    void serve(const QImage& next) { served->set(next); }
    QImage picture() const { return served->get(); }
};

class MeasuringCamera : public MeasuringWindowTest {
protected:
    StreamingCamera addCamera(const QByteArray& name, std::vector<QSize> sizes = {{640, 480}}, bool streams = true)
    {
        StreamingCamera camera{fakes.addCamera(name, {bgrFormat(sizes)}), std::make_shared<ServedPicture>()};
        camera.serve(patternPicture(sizes.front(), int(fakes.cameras.size())));
        if (streams) {
            auto served = camera.served;
            camera.device->frameSource = [served] { return packed(served->get()); };
            camera.device->framePeriod = std::chrono::milliseconds(20);
        }
        return camera;
    }
};
}  // namespace

TEST(CameraStartRules, CameraNameBySerialNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "QM150 Camera"},          {"abc", "QM150 Camera"},        {"12x", "QM150 Camera"},
        {"599", "Philips ToUcam"},     {"0", "Philips ToUcam"},        {"600", "Philips SPC 600NC"},
        {"799", "Philips SPC 600NC"},  {"800", "Philips SPC 650NC"},   {" 999 ", "Philips SPC 650NC"},
        {"1000", "QM150 Camera"},      {"1500", "QM150 Camera"}};
    for (auto [serial, name] : cases)
        EXPECT_EQ(CameraNameForSerial(serial), name) << serial;
}

TEST(CameraStartRules, DeviceKeptByIndexOrFoundByNameTheLastMatchWinning)
{
    const QStringList two{"QM150 Camera", "Webcam (QM150 Camera)"};
    struct Case {
        QStringList devices;
        int stored;
        const char* camera;
        int index;
        const char* taken;
        bool searched;
    };
    const Case cases[] = {
        {{"QM150 Camera 2"}, 10000, "QM150 Camera", 0, "QM150 Camera 2", true},
        {two, 0, "QM150 Camera", 0, "QM150 Camera", false},
        {two, 5, "QM150 Camera", 1, "Webcam (QM150 Camera)", true},
        {{"Webcam", "Other"}, 1, "QM150 Camera", 0, "Webcam", true},
        {{"Webcam"}, 0, "Philips ToUcam", 0, "Webcam", true},
        {two, 1, "qm150 camera", 0, "QM150 Camera", true},  // the test is case-sensitive
    };
    for (const Case& c : cases) {
        const CaptureDeviceChoice choice = ChooseCaptureDevice(c.devices, c.stored, c.camera);
        EXPECT_EQ(choice.index, c.index) << c.camera << " " << c.stored;
        EXPECT_EQ(choice.camera, c.taken);
        EXPECT_EQ(choice.searched, c.searched);
    }
    EXPECT_EQ(FindCaptureDevice({"QM150 Camera"}, "Webcam"), 0);
}

TEST(CameraStartRules, StoredFormatKeptOnlyWhenItIsTheRunningStandardFormat)
{
    auto mode = [](int w, int h) {
        TVideoMode m;
        m.SubType = MEDIASUBTYPE_RGB24;
        m.Width = w;
        m.Height = h;
        m.BitCount = 24;
        return m;
    };
    const std::vector<TVideoMode> modes{mode(320, 240), mode(640, 480), mode(1280, 1024)};
    QStringList texts;
    for (const TVideoMode& m : modes)
        texts << VideoModeToText(m);
    EXPECT_TRUE(IsUsableImgFormat(1, texts, modes, mode(640, 480)));
    EXPECT_TRUE(IsUsableImgFormat(2, texts, modes, mode(1280, 1024)));
    EXPECT_FALSE(IsUsableImgFormat(2, texts, modes, mode(640, 480)));  // not the running one
    EXPECT_FALSE(IsUsableImgFormat(0, texts, modes, mode(320, 240)));  // no standard size
    EXPECT_FALSE(IsUsableImgFormat(3, texts, modes, mode(640, 480)));
    EXPECT_FALSE(IsUsableImgFormat(-1, texts, modes, mode(640, 480)));

    EXPECT_EQ(ChooseImgFormat(kImgFormatUnset, false, 2).format, 2);
    EXPECT_TRUE(ChooseImgFormat(kImgFormatUnset, false, 2).store);
    EXPECT_EQ(ChooseImgFormat(1, true, 2).format, 1);
    EXPECT_FALSE(ChooseImgFormat(1, true, 2).store);
    EXPECT_EQ(ChooseImgFormat(0, false, -1).format, 1);  // no default: the second item
    EXPECT_TRUE(ChooseImgFormat(0, false, -1).store);
}

TEST_F(MeasuringCamera, StartWithTheCameraOfTheSerialNumberFindsItByNameAndStoresIt)
{
    addCamera("Webcam");
    StreamingCamera philips = addCamera("Philips SPC 650NC");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", "900", RegText);
    start();
    EXPECT_TRUE(gCameraReady);
    EXPECT_EQ(window->DeviceIndex, 1);
    EXPECT_EQ(gsCamera, "Philips SPC 650NC");
    EXPECT_EQ(flexText("Camera"), "Philips SPC 650NC");
    EXPECT_EQ(flexText("Drvindex"), "1");
    EXPECT_EQ(flexText("ImgFormat"), "0");  // the only 640 x 480 format, written back
    EXPECT_TRUE(window->gCap->Previewing());
    EXPECT_FALSE(window->gCap->isHidden());
    EXPECT_EQ(window->gCap->size(), QSize(640, 480));
    EXPECT_TRUE(philips.device->streaming());
    EXPECT_TRUE(recorder.shown().empty());

    // F2 twice: the preview that runs is not started again.
    const int streamOns = philips.device->streamOnCount();
    click(window->btnPreview);
    click(window->btnPreview);
    EXPECT_EQ(philips.device->streamOnCount(), streamOns);
}

TEST_F(MeasuringCamera, StartWithAStoredDeviceThatIsGoneTakesTheFirstAndRemembersIt)
{
    addCamera("Webcam A");
    addCamera("Webcam B");
    start("[Flex]\nPixelperinch334=3000\nCamera=Philips ToUcam\nDrvindex=1\n");
    EXPECT_TRUE(gCameraReady);
    EXPECT_EQ(window->DeviceIndex, 0);
    EXPECT_EQ(gsCamera, "Webcam A");
    EXPECT_EQ(flexText("Camera"), "Webcam A");
    EXPECT_EQ(flexText("Drvindex"), "0");
    EXPECT_TRUE(fakes.cameras[0]->streaming());
    EXPECT_FALSE(fakes.cameras[1]->streaming());
}

TEST_F(MeasuringCamera, WithoutACameraF2SaysSoAndCaptureTakesNothing)
{
    start();
    EXPECT_FALSE(gCameraReady);
    EXPECT_TRUE(window->gCap->isHidden());
    click(window->btnPreview);
    EXPECT_EQ(recorder.texts(), QStringList{"No camera"});
    window->btnAnalyse->setEnabled(false);
    window->Brightnesstimer->start();
    click(window->btnCapture);
    EXPECT_TRUE(window->IBild.isNull());
    EXPECT_TRUE(window->btnAnalyse->isEnabled());
    EXPECT_FALSE(window->Brightnesstimer->isActive());
    EXPECT_EQ(recorder.texts().size(), 1);
}

TEST_F(MeasuringCamera, CaptureFreezesTheCameraPictureByteForByte)
{
    StreamingCamera camera = addCamera("Webcam");
    start();
    ASSERT_TRUE(gCameraReady);
    window->lODotA->setText("12");
    click(window->btnCapture);
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
    EXPECT_TRUE(sameBytes(window->IBild, camera.picture()));
    EXPECT_TRUE(sameBytes(window->Bild->Picture(), camera.picture()));
    EXPECT_EQ(window->Bild->size(), QSize(640, 480));
    EXPECT_TRUE(window->gCap->isHidden());
    EXPECT_TRUE(window->lODotA->text().isEmpty());
    EXPECT_TRUE(window->btnAnalyse->isEnabled());

    // A click on the frozen picture captures nothing ...
    const QImage first = window->IBild;
    camera.serve(patternPicture({640, 480}, 99));
    QTest::mouseClick(window->Bild, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sameBytes(window->IBild, first));
    // ... F5 again switches the live picture on and takes a new frame.
    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, camera.picture()));
    EXPECT_TRUE(window->gCap->isHidden());

    // F2 shows the live picture again; a click on it captures.
    click(window->btnPreview);
    EXPECT_FALSE(window->gCap->isHidden());
    camera.serve(patternPicture({640, 480}, 7));
    QTest::qWait(100);  // frames of the old picture still on their way pass
    QTest::mouseClick(window->gCap, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sameBytes(window->IBild, camera.picture()));
}

TEST_F(MeasuringCamera, TheQm150CameraFrameIsCorrectedOnceAndItsRegistersProgrammed)
{
    const QImage picture = patternPicture({640, 480}, 3);
    const QString folder = test::scratchDir("virtual");
    picture.save(folder + "/frame.png");
    VirtualCameraSystem virtualCamera(folder);
    ScopedDeviceSystem scope(virtualCamera);
    const QString registerLog = folder + "/registers.log";
    // The camera register library finds the camera by itself, through the variables.
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", folder.toUtf8());
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG", registerLog.toUtf8());
    start();
    ASSERT_TRUE(gCameraReady);
    EXPECT_EQ(gsCamera, "QM150 Camera");
    // CamInit from the plate type: the bridge set-up first (register 0xE9).
    const QList<QByteArray> written = test::readFile(registerLog).split('\n');
    ASSERT_GT(written.size(), 9);
    EXPECT_EQ(written.front(), "0 233 128 1");  // target, register, value, size

    // F2 writes the exposure (registers 0x10 and 0x04) before the live picture starts again.
    QFile::remove(registerLog);
    click(window->btnPreview);
    const QList<QByteArray> exposure = test::readFile(registerLog).split('\n');
    ASSERT_GE(exposure.size(), 2);
    EXPECT_TRUE(exposure[0].startsWith("4 16 "));
    EXPECT_TRUE(exposure[1].startsWith("4 4 "));
    EXPECT_TRUE(window->Brightnesstimer->isActive());

    click(window->btnCapture);
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
    EXPECT_FALSE(window->Brightnesstimer->isActive());
    QImage expected = picture;
    WarpFrame(picture, expected, -40, -40, 10, 1.0);
    EXPECT_TRUE(sameBytes(window->IBild, expected));
    EXPECT_TRUE(sameBytes(window->Bild->Picture(), expected));
    EXPECT_FALSE(sameBytes(window->IBild, picture));
}

TEST_F(MeasuringCamera, AVirtualCameraUnderAnotherNameFreezesTheChosenPictureUncorrected)
{
    const QImage first = patternPicture({640, 480}, 5);
    const QImage second = patternPicture({640, 480}, 6);
    const QString folder = test::scratchDir("virtual");
    first.save(folder + "/a.png");
    second.save(folder + "/b.png");
    VirtualCameraSystem virtualCamera(folder, QStringLiteral("Bench Microscope"));
    ScopedDeviceSystem scope(virtualCamera);
    start();
    ASSERT_TRUE(gCameraReady);
    EXPECT_EQ(gsCamera, "Bench Microscope");

    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, first));

    // The picture named in `current` is served from the next frame on.
    QFile current(folder + "/current");
    ASSERT_TRUE(current.open(QIODevice::WriteOnly));
    current.write("b.png\n");
    current.close();
    click(window->btnPreview);
    QTest::qWait(300);
    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, second));
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
}

// The whole path a measurement takes: a rendered screen served by the camera,
// frozen (F5) and analysed (F3), its values shown in either unit system. The
// camera has another name than the QM150's, whose lens correction would move
// the ruling.
TEST_F(MeasuringCamera, AServedScreenIsFrozenAnalysedAndShownInBothUnitSystems)
{
    test::ScreenSpec spec;
    spec.dotArea = 0.3;
    spec.angleDegrees = 15;
    spec.blurSigma = 1.0;
    spec.noiseSigma = 3;
    const test::RenderedScreen rendered = test::renderScreen(spec);
    const QString folder = test::scratchDir("virtual");
    ASSERT_TRUE(rendered.image.save(folder + "/screen.png"));
    VirtualCameraSystem virtualCamera(folder, QStringLiteral("Bench Microscope"));
    ScopedDeviceSystem scope(virtualCamera);
    gsLangText.set(91, "Not 24 bit");

    struct Case {
        int plateRow;  // 4 "Coated Paper" shows the ink, 0 "Masked Plates" the paper
        double shownShare;
    };
    for (const Case& c : {Case{4, rendered.inkShare}, Case{0, 1 - rendered.inkShare}}) {
        start(QStringLiteral("[Flex]\nPixelperinch334=%1\nMethod=%2\n").arg(spec.ppi).arg(c.plateRow).toLatin1());
        ASSERT_TRUE(gCameraReady);
        for (bool metric : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "plate type " << c.plateRow << (metric ? " metric" : " inch"));
            gMetric = metric;
            click(window->btnCapture);
            ASSERT_TRUE(sameBytes(window->IBild, rendered.image));
            click(window->btnAnalyse);
            const auto value = [](const QLabel* label) { return QLocale().toDouble(label->text()); };
            EXPECT_NEAR(value(window->lODotA), 100 * c.shownShare, 1.5);
            const double perUnit = metric ? spec.lpi / 2.54 : spec.lpi;
            EXPECT_NEAR(value(window->lOlines), perUnit, perUnit * 0.015);
            EXPECT_GT(value(window->lODotSize), 0);
            EXPECT_GT(value(window->lODotDiam), 0);
            EXPECT_FALSE(window->lOEdge->text().isEmpty());
            EXPECT_FALSE(window->lOVoid->text().isEmpty());
        }
    }
    gMetric = true;
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
}

// A screen whose print is blotchy, so that its mottle differs from a clean one's.
QImage blotched(QImage picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < 3 * picture.width(); ++x) {
            const double factor = 1 + 0.15 * std::sin(x / 69.0) * std::cos(y / 31.0);
            row[x] = uchar(std::clamp(row[x] * factor, 0.0, 255.0));
        }
    }
    return picture;
}

// A results table that keeps what F6 hands it.
struct StoringTable : RecordingResultsTable {
    explicit StoringTable(TfrmMain& window) : window(window) {}
    bool AddResultRow(const QString&, const QString&, int) override
    {
        dotAreas << window.DotAreaText();
        pictures << window.WorkingPicture();
        return true;
    }
    TfrmMain& window;
    QStringList dotAreas;
    QList<QImage> pictures;
};

// F5 on a new frame and, while it waits for the frame, a command that needs
// it (F3, Ctrl+G, Ctrl+M, F3 with F6): the command follows the capture, so
// the values shown and stored are of the frame shown, on either capture path.
TEST_F(MeasuringCamera, ACommandDuringACaptureFollowsItOnTheNewFrame)
{
    test::ScreenSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.lpi = 300;
    spec.angleDegrees = 15;
    spec.blurSigma = 1.0;
    spec.dotArea = 0.3;
    const QImage first = test::renderScreen(spec).image;
    spec.dotArea = 0.6;
    const QImage second = blotched(test::renderScreen(spec).image);
    const QString folder = test::scratchDir("virtual");
    ASSERT_TRUE(first.save(folder + "/a.png"));
    ASSERT_TRUE(second.save(folder + "/b.png"));
    const auto serve = [&folder](const char* name) { test::writeFile(folder + "/current", QByteArray(name) + "\n"); };
    VirtualCameraSystem virtualCamera(folder, QStringLiteral("Bench Microscope"));
    ScopedDeviceSystem scope(virtualCamera);
    gsLangText.set(91, "Not 24 bit");

    struct Case {
        const char* name;
        bool vfw;
        std::function<void(TfrmMain&)> command;
        std::function<QStringList(TfrmMain&)> shown;
    };
    const auto screenValues = [](TfrmMain& w) {
        return QStringList{w.lODotA->text(), w.lOlines->text(), w.lODotSize->text(), w.lODotDiam->text()};
    };
    const Case cases[] = {
        {"F3", false, [](TfrmMain& w) { w.btnAnalyseClick(); }, screenValues},
        {"Ctrl+G", false, [](TfrmMain& w) { w.GrayscaleAnalysis(); },
         [](TfrmMain& w) { return QStringList{w.lODotA->text()}; }},
        {"Ctrl+M", false, [](TfrmMain& w) { w.MeasureMottle(); },
         [](TfrmMain& w) { return QStringList{w.lOMottle->text()}; }},
        {"F3 and F6", false,
         [](TfrmMain& w) {
             w.btnAnalyseClick();
             w.btnToTableClick();
         },
         screenValues},
        {"F3, Video for Windows", true, [](TfrmMain& w) { w.btnAnalyseClick(); }, screenValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.vfw ? "[Flex]\nPixelperinch334=10000\nMethod=4\nIs_VfW=1\nDrvindex=0\n"
                    : "[Flex]\nPixelperinch334=10000\nMethod=4\n");
        ASSERT_TRUE(gCameraReady);
        StoringTable table(*window);
        Windows().FrmGrid = &table;

        // The first frame, frozen and measured.
        serve("a.png");
        window->btnPreviewClick();
        QTest::qWait(300);
        click(window->btnCapture);
        ASSERT_TRUE(sameBytes(window->IBild, first));
        c.command(*window);
        const QStringList onFirst = c.shown(*window);

        // The second frame comes while the command waits for the capture;
        // on the Video for Windows path the capture waits only when it
        // switches the live picture on itself.
        serve("b.png");
        if (!c.vfw) {
            window->btnPreviewClick();
            QTest::qWait(300);
        }
        table.dotAreas.clear();
        table.pictures.clear();
        QTimer::singleShot(c.vfw ? 200 : 0, window.get(), [&] {
            EXPECT_TRUE(window->CaptureWaiting());
            c.command(*window);
        });
        click(window->btnCapture);
        QTest::qWait(c.vfw ? 1500 : 300);
        EXPECT_TRUE(sameBytes(window->IBild, second));
        const QStringList shown = c.shown(*window);
        EXPECT_NE(shown, onFirst);
        if (std::string(c.name).starts_with("F3")) {
            // The picture shows the analysed screen over the frame.
            ASSERT_NE(window->CurrentGroup, nullptr);
            EXPECT_FALSE(sameBytes(window->Bild->Picture(), window->IBild));
        }
        if (!table.pictures.isEmpty()) {
            EXPECT_EQ(table.dotAreas, QStringList{window->lODotA->text()});
            EXPECT_TRUE(sameBytes(table.pictures.front(), second));
        }
        // The same command on the frozen frame shows the same.
        if (!c.vfw) {
            c.command(*window);
            EXPECT_EQ(c.shown(*window), shown);
        }
        Windows().FrmGrid = nullptr;
    }
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MeasuringCamera, AFrameThatDoesNotComeEndsTheWaitAndLeavesTheBitmapAlone)
{
    StreamingCamera camera = addCamera("Webcam", {{640, 480}}, false);
    start();
    ASSERT_TRUE(gCameraReady);
    window->IBild = patternPicture({640, 480}, 5);
    const QImage before = window->IBild;
    // A second capture command during the wait is ignored.
    int nestedWhileWaiting = 0;
    QTimer::singleShot(200, window.get(), [&] {
        nestedWhileWaiting += window->CaptureWaiting();
        window->btnCaptureClick();
    });
    QElapsedTimer timer;
    timer.start();
    click(window->btnCapture);
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_EQ(nestedWhileWaiting, 1);
    EXPECT_EQ(recorder.texts(), QStringList{"No picture"});
    EXPECT_TRUE(sameBytes(window->IBild, before));
    EXPECT_TRUE(window->gCap->isHidden());
    EXPECT_FALSE(window->CaptureWaiting());

    // The frame that comes late never reaches the bitmap.
    ASSERT_TRUE(camera.device->waitUntilReady(2000));
    ASSERT_TRUE(camera.device->pushFrame(packed(camera.picture())));
    QTest::qWait(200);
    EXPECT_TRUE(sameBytes(window->IBild, before));
}

TEST_F(MeasuringCamera, ALostDeviceIsStartedAgainWhenItComesBack)
{
    StreamingCamera first = addCamera("Webcam");
    start();
    ASSERT_TRUE(gCameraReady);
    ASSERT_TRUE(first.device->streaming());
    // Unplugged and plugged in again: the same camera at a new node.
    first.device->vanish();
    StreamingCamera again = addCamera("Webcam");
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.device->streaming() && gCameraReady; }));
    EXPECT_TRUE(window->gCap->Previewing());
    EXPECT_FALSE(window->gCap->isHidden());
    EXPECT_EQ(window->DeviceIndex, 0);
    EXPECT_EQ(window->gCap->VideoDeviceName(), "Webcam");
    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, again.picture()));
}

TEST_F(MeasuringCamera, ALostDeviceThatStaysAwayLeavesTheCameraNotReady)
{
    StreamingCamera only = addCamera("Webcam");
    start();
    ASSERT_TRUE(gCameraReady);
    only.device->vanish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gCameraReady; }));
    QTest::qWait(100);
    EXPECT_FALSE(window->gCap->Previewing());
    click(window->btnPreview);
    EXPECT_EQ(recorder.texts().last(), "No camera");
}

TEST_F(MeasuringCamera, VideoDriverChoiceIsStoredAndStartsThatDevice)
{
    addCamera("Webcam A");
    addCamera("Webcam B");
    start();
    ASSERT_EQ(window->DeviceIndex, 0);
    TfrmDriver chooser;
    frmDriver = &chooser;
    // Cancel changes nothing.
    QTimer::singleShot(0, &chooser, [&] { chooser.reject(); });
    window->SelectVideoDevice();
    EXPECT_EQ(window->DeviceIndex, 0);
    EXPECT_EQ(chooser.cbDriver->count(), 2);

    QTimer::singleShot(0, &chooser, [&] {
        QTest::keyClick(chooser.cbDriver, Qt::Key_Down);
        QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    });
    window->SelectVideoDevice();
    frmDriver = nullptr;
    EXPECT_EQ(window->DeviceIndex, 1);
    EXPECT_EQ(gsCamera, "Webcam B");
    EXPECT_EQ(flexText("Camera"), "Webcam B");
    EXPECT_EQ(flexText("Drvindex"), "1");
    EXPECT_TRUE(gCameraReady);
    EXPECT_TRUE(fakes.cameras[1]->streaming());
    EXPECT_FALSE(fakes.cameras[0]->streaming());
}

TEST_F(MeasuringCamera, ChosenVideoFormatIsStoredAndTheCameraRunsInIt)
{
    StreamingCamera camera = addCamera("Webcam", {{320, 240}, {640, 480}, {1280, 1024}});
    start("[Flex]\nPixelperinch334=3000\nImgFormat=0\n");
    ASSERT_TRUE(gCameraReady);
    // 320 x 240 is no usable stored format: the chooser's default replaces it,
    // the last standard format while the camera runs in none.
    EXPECT_EQ(flexText("ImgFormat"), "2");
    EXPECT_EQ(window->gCap->size(), QSize(1280, 1024));

    // The frame's Video Format command: the chooser's item 1, then a camera restart.
    window->SetImageFormat(1);
    window->InitCam();
    EXPECT_TRUE(gCameraReady);
    EXPECT_EQ(flexText("ImgFormat"), "1");
    EXPECT_EQ(gImgFormat, 1);
    EXPECT_EQ(window->gCap->size(), QSize(640, 480));
    EXPECT_EQ(camera.device->currentFormat().width, 640u);
    camera.serve(patternPicture({640, 480}, 11));
    QTest::qWait(100);
    click(window->btnCapture);
    EXPECT_TRUE(sameBytes(window->IBild, camera.picture()));

    // Started again with the format kept, the camera stays in it.
    window->InitCam();
    EXPECT_EQ(flexText("ImgFormat"), "1");
    EXPECT_EQ(window->gCap->size(), QSize(640, 480));
}

TEST_F(MeasuringCamera, ZoomStepsFreezeTheLivePictureAndRedrawIt)
{
    StreamingCamera camera = addCamera("Webcam");
    start();
    ASSERT_TRUE(gCameraReady);
    // Zooming in from the live picture freezes a frame and doubles it.
    click(window->ZoomIn);
    EXPECT_EQ(window->ZoomLevel, 1);
    EXPECT_TRUE(window->gCap->isHidden());
    const QImage frame = camera.picture();
    const QImage& shown = window->Bild->Picture();
    ASSERT_EQ(shown.size(), QSize(1280, 960));
    EXPECT_EQ(window->Bild->size(), QSize(1280, 960));
    EXPECT_EQ(window->bildScrollbox->widget()->size(), QSize(1280, 960));
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(301, 77), QPoint(1279, 959)})
        EXPECT_EQ(shown.pixel(p), frame.pixel(p.x() / 2, p.y() / 2));
    click(window->ZoomIn);  // already at twice the size
    EXPECT_EQ(window->ZoomLevel, 1);

    click(window->ZoomOut);
    EXPECT_EQ(window->ZoomLevel, 0);
    EXPECT_TRUE(sameBytes(window->Bild->Picture(), frame));
    click(window->ZoomOut);
    EXPECT_EQ(window->ZoomLevel, -1);
    EXPECT_EQ(window->Bild->Picture().size(), QSize(320, 240));
    click(window->ZoomOut);  // a third step keeps the half size
    EXPECT_EQ(window->ZoomLevel, -1);
    EXPECT_EQ(window->Bild->Picture().size(), QSize(320, 240));
    EXPECT_EQ(window->Bild->Picture().pixel(100, 50), frame.pixel(200, 100));

    window->ClearPicture();
    const QImage& cleared = window->Bild->Picture();
    EXPECT_EQ(cleared.pixel(0, 0), qRgb(201, 201, 201));
    EXPECT_EQ(cleared.pixel(319, 239), qRgb(201, 201, 201));
}
