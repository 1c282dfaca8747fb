// The live picture's exposure control: the brightness of a frame's centre, the
// step it asks for over a table of brightnesses, the limits of the exposure,
// when a frame is asked for, and the loop itself against the virtual QM150
// camera, whose register log shows every exposure the control writes.

#include "analysis/analysisrecords.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "capture/capturedevices.h"
#include "capture/videocapture.h"
#include "measure/exposurecontrol.h"
#include "measure/frmmain.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/v4l2fake.h"
#include "platform/virtualcamera.h"
#include "tests/support/picturekit.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace corvala;
using namespace corvala::test;
using namespace corvala::v4l2;

namespace {

// ---- The rules ---------------------------------------------------------------------------------

TEST(ExposureRules, TheCentreWindowIsMeasuredAndClampedToTheFrame)
{
    // The window is 201 pixels on a side, 100 either way from the centre pixel, so a uniform dark
    // frame puts all 40401 of its pixels in the dark count and leaves the other sums at zero.
    const CentreBrightness dark = MeasureCentreBrightness(uniformField(640, 480, Bgr{20, 20, 20}));
    EXPECT_EQ(dark.brightMoment, 0);
    EXPECT_EQ(dark.middlePixels, 0);
    EXPECT_EQ(dark.darkPixels, 201 * 201);

    // Grey (10 + 200 + 230) div 3 = 146 is a middle pixel; 250 a saturated one.
    QImage mixed = uniformField(640, 480, Bgr{10, 200, 230});
    // The window of a 640 x 480 frame spans x 220 to 420 and y 140 to 340. This patch fills its
    // left 100 columns over all 201 rows: 20100 saturated pixels, which leaves 20301 middle ones.
    for (int x = 220; x < 320; ++x)
        for (int y = 140; y < 341; ++y)
            mixed.setPixel(x, y, qRgb(250, 250, 250));
    const CentreBrightness b = MeasureCentreBrightness(mixed);
    EXPECT_EQ(b.middlePixels, 201 * 201 - 100 * 201);
    // Each saturated pixel of value 250 adds 100 to the bright moment, so the sum is a weighted
    // one and not a pixel count: 20100 x 100 = 2010000.
    EXPECT_EQ(b.brightMoment, 100 * 201 * 100);
    EXPECT_EQ(b.moderateMoment, 0);

    // A frame smaller than the window is read whole, never beyond it.
    EXPECT_EQ(MeasureCentreBrightness(uniformField(120, 90, Bgr{20, 20, 20})).darkPixels, 120 * 90);
    // A null image has no pixels to read and must give zero counts.
    EXPECT_EQ(MeasureCentreBrightness(QImage()).darkPixels, 0);
}

TEST(ExposureRules, TheStepFollowsTheBrightRatio)
{
    // S2 = 100, so the bright ratio R is S1 / 100.
    const auto brightness = [](double ratio, std::int64_t dark, std::int64_t middle = 1) {
        // The moderate moment is fixed at 100, so ratio 60 is stored as a bright moment of 6000.
        // The rows built here differ in the ratio and in the dark count, which decides between the
        // small steps and the large ones.
        CentreBrightness b;
        b.moderateMoment = 100;
        b.brightMoment = std::int64_t(ratio * 100);
        b.darkPixels = dark;
        b.middlePixels = middle;
        return b;
    };
    // These four centres have no moderate moment, so there is no ratio to divide out. With no
    // middle pixel at all the full step of 10 is expected; three middle pixels are enough to bring
    // it down to 1.
    CentreBrightness black;
    black.darkPixels = 40401;
    CentreBrightness nothingBright = black;
    nothingBright.middlePixels = 3;
    CentreBrightness saturated;
    saturated.brightMoment = 5000;
    CentreBrightness allBright = saturated;
    allBright.middlePixels = 3;

    struct Case {
        const char* name;
        CentreBrightness brightness;
        int brightBase;
        int step;
        double frameRatio;
    };
    // Below 5000 dark pixels the steps fit a twentieth of the distance to the base, limited to 10:
    // R 60 gives -50 / 20 = -2.5, rounded to -2. From 5000 on they fit a third of it: R 100 gives
    // -30, while R 103, whose third would be -31, already gets the full -32. The frame ratio is
    // handed on in the dark rows and stays 0 in the others.
    const Case cases[] = {
        {"black centre", black, 10, 10, 0},
        {"nothing bright", nothingBright, 10, 1, 0},
        {"saturated centre", saturated, 10, -10, 0},
        {"all bright, some middle", allBright, 10, -1, 0},
        {"R 12", brightness(12, 4999), 10, 0, 0},
        {"R 60, half to even", brightness(60, 100), 10, -2, 0},
        {"R 400, limited", brightness(400, 0), 10, -10, 0},
        {"R 1 towards base 400, limited", brightness(1, 0), 400, 10, 0},
        {"dark R 200", brightness(200, 5000), 10, -32, 200},
        {"dark R 103", brightness(103, 5000), 10, -32, 103},
        {"dark R 100", brightness(100, 5000), 10, -30, 100},
        {"dark R 110", brightness(110, 5000), 10, -32, 110},
        {"dark R 1 towards base 200", brightness(1, 9000), 200, 32, 1},
        {"dark R 4 towards base 10", brightness(4, 9000), 10, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExposureStep step = ExposureStepFor(c.brightness, c.brightBase);
        EXPECT_EQ(step.step, c.step);
        EXPECT_DOUBLE_EQ(step.frameRatio, c.frameRatio);
    }
}

TEST(ExposureRules, TheExposureStaysWithinWhatTheCameraTakes)
{
    // Both ends are cut off and not wrapped: 5 - 10 ends at 3, and 2040 + 10 at 2047. The old
    // exposure moves to the previous one, and the previous ratio is taken from the step, so the
    // 2.0 in the starting state is replaced by 0.
    ExposureStep down;
    down.step = -10;
    ExposureStep up;
    up.step = 10;
    up.frameRatio = 7.5;
    const ExposureState low = ApplyExposureStep({5, 9, 2.0}, {}, down, 10);
    EXPECT_EQ(low.exposure, 3);
    EXPECT_EQ(low.prevExposure, 5);
    EXPECT_EQ(low.prevBrightRatio, 0);
    const ExposureState high = ApplyExposureStep({2040, 0, 0}, {}, up, 10);
    EXPECT_EQ(high.exposure, 2047);
    EXPECT_EQ(high.prevBrightRatio, 7.5);

    // The diagnostics are an optional last argument. A black centre steps by 10, so label4 shows
    // the exposure going from 100 to 110. The texts are compared letter for letter, including the
    // two decimals.
    ExposureDiagnostics diagnostics;
    CentreBrightness black;
    black.darkPixels = 40401;
    ApplyExposureStep({100, 90, 0}, black, ExposureStepFor(black, 10), 10, &diagnostics);
    EXPECT_EQ(diagnostics.label4, "r0:100:110:10");
    EXPECT_EQ(diagnostics.label11, "0.00-0.00=0.00(10)");
    EXPECT_EQ(diagnostics.label12, "1.00:10.00");
}

TEST(ExposureRules, AFrameIsAskedForFromTheThirdTickWithoutOne)
{
    // The idle count belongs to the caller and carries over from tick to tick. Two ticks without a
    // frame wait, the third asks for one, and the following ones go on asking.
    int idle = 0;
    std::vector<ExposureFrame> ticks;
    for (int i = 0; i < 5; ++i)
        ticks.push_back(NextExposureFrame(false, idle));
    EXPECT_EQ(ticks, (std::vector{ExposureFrame::Wait, ExposureFrame::Wait, ExposureFrame::Request,
                                  ExposureFrame::Request, ExposureFrame::Request}));
    // A frame that has arrived is used at once, even after a run of idle ticks.
    EXPECT_EQ(NextExposureFrame(true, idle), ExposureFrame::Use);
    // Size counts and not direction: a step of -2 is already large, a step of 1 is not.
    EXPECT_TRUE(IsLargeExposureStep(-2));
    EXPECT_FALSE(IsLargeExposureStep(1));
}

// ---- The loop against the virtual camera -----------------------------------------------------

// The exposures written to the camera, from its register log: register 0x10
// holds the exposure div 8, register 0x04 the rest.
std::vector<int> writtenExposures(const QString& log)
{
    std::vector<int> exposures;
    // A value of -1 means that no high part is waiting for its low part. Register numbers are
    // decimal in the log, so 0x10 appears as 16.
    int high = -1;
    for (const QByteArray& line : readFile(log).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The size check comes first because the text after the last line break is an empty line
        // with a single field.
        if (fields.size() < 3 || fields[0] != "4")
            continue;
        if (fields[1] == "16") {
            high = fields[2].toInt();
        } else if (fields[1] == "4" && high >= 0) {
            // The two writes are joined to one exposure: 13 in register 0x10 and 6 in register
            // 0x04 give 13 * 8 + 6 = 110. Clearing the high part afterwards keeps a later lone
            // write to register 0x04 from being taken for an exposure.
            exposures.push_back(high * 8 + fields[2].toInt());
            high = -1;
        }
    }
    return exposures;
}

std::vector<int> stepsOf(const std::vector<int>& exposures)
{
    // One step fewer than there are exposures; an empty list or a single exposure gives no steps.
    std::vector<int> steps;
    for (size_t i = 1; i < exposures.size(); ++i)
        steps.push_back(exposures[i] - exposures[i - 1]);
    return steps;
}

// Runs the real measuring window against a virtual camera that serves picture files from a scratch
// folder. The tests steer the loop by changing the served picture and judge it by the register log
// and the window's state.
class ExposureLoop : public ::testing::Test {
protected:
    // The pictures, the served name and the two environment variables are in place before the
    // virtual camera is created, and the camera exists before it is installed as the device
    // system.
    void SetUp() override
    {
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gCameraReady = false;
        gsCamera.clear();
        gsLangText.set(99, "No picture");
        QDir().mkpath(paths::logDir());
        folder = scratchDir("exposure");
        ASSERT_TRUE(uniformField(640, 480, Bgr{20, 20, 20}).save(folder + "/dark.png"));
        ASSERT_TRUE(uniformField(640, 480, Bgr{235, 235, 235}).save(folder + "/bright.png"));
        serve("dark.png");
        registerLog = folder + "/registers.log";
        qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", folder.toUtf8());
        qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG", registerLog.toUtf8());
        camera = std::make_unique<VirtualCameraSystem>(folder);
        scope = std::make_unique<ScopedDeviceSystem>(*camera);
    }
    // The window goes first, while the camera it uses still exists, and the scope goes before the
    // camera it refers to. Errlog is set to null after deletion so that the next test doesn't meet
    // a dangling pointer.
    void TearDown() override
    {
        window.reset();
        Windows().clear();
        ClearDeviceLists();
        scope.reset();
        camera.reset();
        qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
        qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG");
        delete Errlog;
        Errlog = nullptr;
        resetProgramEndRequest();
    }
    // The file named current holds the name of the picture to serve, so a test can change the
    // scene while the live picture runs.
    void serve(const QByteArray& name) { writeFile(folder + "/current", name + "\n"); }
    // Starts the window with the camera and switches the live picture on (F2).
    void startLive(const QByteArray& flexIni)
    {
        // The settings must be on disk before InitMainWindow. The log is removed at the end so
        // that the registers written during start-up don't count as steps of the control.
        writeFile(QDir::current().filePath("Flex.ini"), flexIni);
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
        ASSERT_TRUE(window->InitMainWindow());
        window->resize(1100, 700);
        window->InitCam();
        ASSERT_TRUE(gCameraReady);
        ASSERT_EQ(gsCamera, "QM150 Camera");
        QTest::mouseClick(window->btnPreview, Qt::LeftButton, {}, QPoint(24, 24));
        ASSERT_TRUE(window->Brightnesstimer->isActive());
        QFile::remove(registerLog);
    }
    // Waits until the control has written `count` exposures (at most 8 s).
    std::vector<int> waitForExposures(size_t count)
    {
        // Waiting through qWait keeps the event loop running, without which the brightness timer
        // would not fire. After a timeout the shorter list is returned, so callers check its size.
        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<int> exposures;
        while ((exposures = writtenExposures(registerLog)).size() < count && elapsed.elapsed() < 8000)
            QTest::qWait(50);
        return exposures;
    }

    QString folder;
    QString registerLog;
    std::unique_ptr<VirtualCameraSystem> camera;
    std::unique_ptr<ScopedDeviceSystem> scope;
    // Declared before the scope that refers to it, and therefore destroyed after it.
    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(ExposureLoop, ADarkPictureRaisesTheExposureAndABrightOneLowersIt)
{
    startLive("[Flex]\nPixelperinch334=3000\n");
    // Four exposures give three steps. The dark picture has no middle pixels, so each step is the
    // full +10.
    const std::vector<int> brightening = waitForExposures(4);
    ASSERT_GE(brightening.size(), 4u);
    for (int step : stepsOf(brightening))
        EXPECT_EQ(step, 10);
    // No events are handled between the last reading of the log and this comparison, so the timer
    // can't have moved the exposure on.
    EXPECT_EQ(window->Exposure, brightening.back());
    EXPECT_FALSE(window->btnAnalyse->isEnabled()) << "the corrections are still large";

    serve("bright.png");
    QFile::remove(registerLog);
    // Frames of the dark picture may still be on their way; the last steps are the bright picture's.
    const std::vector<int> steps = stepsOf(waitForExposures(8));
    ASSERT_GE(steps.size(), 7u);
    // The size check above also keeps this unsigned subtraction from wrapping.
    for (size_t i = steps.size() - 3; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], -10);

    // Freezing the picture stops the control: nothing more is written.
    QTest::mouseClick(window->btnCapture, Qt::LeftButton, {}, QPoint(24, 24));
    EXPECT_FALSE(window->Brightnesstimer->isActive());
    QFile::remove(registerLog);
    // The wait runs the event loop, so a control that was still active would have time to write.
    QTest::qWait(300);
    EXPECT_TRUE(writtenExposures(registerLog).empty());
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
}

// The analysis button is held back only while the control runs and still
// makes large corrections; however the control ends, the button is enabled,
// and a frame frozen by any command is not replaced by the control's next.
TEST_F(ExposureLoop, TheAnalysisButtonIsEnabledWhenTheControlEnds)
{
    startLive("[Flex]\nPixelperinch334=3000\n");
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> end;
    } ends[] = {
        {"the frame before a video dialog", [](TfrmMain& w) { w.StopExposureTimer(); }},
        {"Ctrl+M on the live picture", [](TfrmMain& w) { w.MeasureMottle(); }},
        {"Ctrl+G on the live picture", [](TfrmMain& w) { w.GrayscaleAnalysis(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // In the first round the live picture is already on from startLive; in the later rounds
        // this click brings it back after the previous command froze it.
        QTest::mouseClick(window->btnPreview, Qt::LeftButton, {}, QPoint(24, 24));
        ASSERT_GE(waitForExposures(2).size(), 2u);
        ASSERT_FALSE(window->btnAnalyse->isEnabled());
        e.end(*window);
        EXPECT_FALSE(window->Brightnesstimer->isActive());
        EXPECT_TRUE(window->btnAnalyse->isEnabled());
        // A copy with its own pixels, so that a late frame written into the window's buffer could
        // not change both sides of the comparison.
        const QImage frozen = window->IBild.copy();
        QTest::qWait(300);
        EXPECT_EQ(window->IBild, frozen);
        QFile::remove(registerLog);
    }
}

TEST_F(ExposureLoop, WithAutoBrightnessTheControlWritesNothing)
{
    startLive("[Flex]\nPixelperinch334=3000\nAUTOBRIGHNESS=1\n");
    const int before = window->Exposure;
    QElapsedTimer elapsed;
    elapsed.start();
    // The log stays empty in this mode, so progress is read from the window's own exposure: a rise
    // of 30 is three full steps.
    while (window->Exposure < before + 30 && elapsed.elapsed() < 8000)
        QTest::qWait(50);
    EXPECT_GE(window->Exposure, before + 30) << "the control runs";
    EXPECT_TRUE(writtenExposures(registerLog).empty());
    // Stricter than the line above, which would pass over writes to other registers: here nothing
    // at all may have been logged.
    EXPECT_FALSE(QFile::exists(registerLog)) << readFile(registerLog).toStdString();
    EXPECT_TRUE(window->btnAnalyse->isEnabled());
}

TEST_F(ExposureLoop, TheCalibrationButtonsWriteTheirFixedExposureAndGains)
{
    startLive("[Flex]\nPixelperinch334=3000\n");
    // The control is stopped so that its own steps neither change the remembered exposure nor mix
    // with the button's writes. The click starts it again, and it is stopped once more before the
    // log is read.
    window->Brightnesstimer->stop();
    const int exposure = window->Exposure;
    QTest::mouseClick(window->CalibPaper, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(window->Brightnesstimer->isActive());
    window->Brightnesstimer->stop();
    const QList<QByteArray> written = readFile(registerLog).split('\n');
    const TPlatetype& paper = PlateTypeTable.at(4);
    // A 3 in register 16 is the high part of the fixed exposure, 3 * 8 = 24 before the rest is
    // added. The gains are read from the plate type table, so the test follows a change made
    // there.
    const QList<QByteArray> expected = {"4 16 3 1", QByteArray("4 0 ") + QByteArray::number(paper.Register0) + " 1",
                                        QByteArray("4 1 ") + QByteArray::number(paper.Register1) + " 1",
                                        QByteArray("4 2 ") + QByteArray::number(paper.Register2) + " 1"};
    for (const QByteArray& line : expected)
        EXPECT_TRUE(written.contains(line)) << line.toStdString() << " in " << written.join('|').toStdString();
    EXPECT_EQ(window->Exposure, exposure) << "the control goes on from its own value";
}

}  // namespace
