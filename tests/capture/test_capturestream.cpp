/*
 * Drives the capture control from a simulated camera and checks what reaches its handlers:
 * rendered frames, requested bitmaps, stops, device loss and aborts. A test binds the control
 * through a configuration, pushes a frame into the camera and then runs the event loop until the
 * counters in the fixture move, because the handlers are called through events on the test's own
 * thread. A bitmap arrives only after a request, so requests come before the frame that is to
 * answer them. The last test uses no simulated camera and feeds the control from a folder of
 * pictures instead.
 */
#include "capture/videocapture.h"
#include "platform/dialogs.h"
#include "platform/v4l2fake.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <functional>
#include <stdexcept>

using namespace corvala;
using namespace corvala::v4l2;

namespace {

// Polls on the calling thread and handles its events between two looks at the condition. Simply
// blocking would never succeed, as the handlers that make the conditions true run from those same
// events. The condition is tested before the clock, so one that already holds returns at once.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Three bytes per pixel in the order blue, green, red, without padding: 8 x 4 gives 96 bytes. The
// first pixel differs from the rest and has unequal blue and red, so a swapped channel order or a
// flipped picture shows in the checks.
QByteArray bgrFrame(int width, int height, char fill)
{
    QByteArray frame(width * height * 3, fill);
    frame[0] = 1;  // blue of the first pixel
    frame[2] = 3;  // red of the first pixel
    return frame;
}

class CaptureStream : public ::testing::Test {
protected:
    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    RecordingDialogs boxes;
    ScopedDialogs dialogScope{boxes};
    std::shared_ptr<FakeCamera> camera;
    // Held by pointer so that TearDown() can destroy the control while the simulated devices still
    // exist, and so that a test can replace it to see what the old one releases.
    std::unique_ptr<TVideoCapture> cap;
    int grabbed = 0;
    int rendered = 0;
    QImage lastGrab;
    Qt::HANDLE grabThread = nullptr;

    void SetUp() override
    {
        camera = system.addCamera("QM150 Camera", {bgrFormat({{8, 4}, {16, 8}})});
        cap = std::make_unique<TVideoCapture>();
        cap->OnBitmapGrabbed = [this](QObject*, TCapturedBitmap& bitmap) {
            ++grabbed;
            // Shares the pixels with the control's bitmap and does not copy them; the test for
            // copies compares the addresses later and relies on this.
            lastGrab = bitmap;
            grabThread = QThread::currentThreadId();
        };
        cap->OnFrameRendered = [this](QObject*) { ++rendered; };
    }

    void TearDown() override
    {
        // The handlers of a test may refer to its locals, which are gone now.
        cap->OnStopPreview = cap->OnStartPreview = cap->OnDeviceLost = cap->OnAborted = nullptr;
        cap.reset();
        ClearDeviceLists();
    }

    // Takes the control's present configuration as its base, so it can also be called while a
    // graph is running, as the loss handler and the repeated configurations do.
    TGraphConfig configFor(const QString& device)
    {
        TGraphConfig config;
        cap->GetConfig(&config);
        config.VideoDevice = device;
        config.WantPreview = config.WantBitmaps = true;
        config.WantCapture = config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
        return config;
    }

    void start(const QString& device = "QM150 Camera")
    {
        cap->InitDevices();
        TGraphConfig config = configFor(device);
        cap->ApplyConfig(&config);
        ASSERT_TRUE(cap->Previewing()) << boxes.texts().join("|").toStdString();
    }

    // Pushes one frame and waits until the control has rendered it.
    bool deliver(FakeCamera& source, const QByteArray& frame)
    {
        // Noted before the push, so a frame rendered quickly is still counted as new. The return
        // only promises that the frame was rendered; a requested bitmap may come later, which is
        // why the tests wait for grabbed separately.
        const int before = rendered;
        return source.waitUntilReady(5000) && source.pushFrame(frame) &&
               waitFor([&] { return rendered > before; });
    }
};

}  // namespace

TEST_F(CaptureStream, RequestedFramesArriveOnTheUserInterfaceThreadWithoutACopy)
{
    int started = 0;
    cap->OnStartPreview = [&](QObject*) { ++started; };
    start();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(cap->StartPreview());  // already running: nothing built
    EXPECT_EQ(started, 1);
    EXPECT_EQ(camera->streamOnCount(), 1);

    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 9)));
    EXPECT_EQ(grabbed, 0);  // nobody asked

    EXPECT_TRUE(cap->RequestBitmap());
    EXPECT_TRUE(cap->RequestBitmap());  // two requests, one frame, one event
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 7)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));
    // The third frame comes after the request has been answered. It is rendered but not grabbed,
    // so grabbed stays at 1 while rendered reaches 3; the events are run once more to let a
    // surplus grab show up.
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 5)));
    QCoreApplication::processEvents();
    EXPECT_EQ(grabbed, 1);
    EXPECT_EQ(rendered, 3);
    EXPECT_EQ(grabThread, QThread::currentThreadId());
    ASSERT_EQ(lastGrab.format(), QImage::Format_BGR888);
    ASSERT_EQ(lastGrab.size(), QSize(8, 4));
    // The first pixel's bytes 1, 7, 3 are blue, green, red, hence QColor(3, 7, 1). The 7 also
    // tells which frame was taken: the one pushed after the request, not the earlier 9 or the
    // later 5.
    EXPECT_EQ(lastGrab.pixelColor(0, 0), QColor(3, 7, 1));
    EXPECT_EQ(lastGrab.pixelColor(7, 3), QColor(7, 7, 7));

    // The preview's frame is in the screen's format; the grabbed bitmap
    // shares the 24-bit frame the stream made for the request: no copy after it.
    ASSERT_TRUE(cap->RequestBitmap());
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 4)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 2; }));
    EXPECT_EQ(cap->Graph()->LatestFrame().format(), QImage::Format_RGB32);
    EXPECT_EQ(cap->Graph()->LatestFrame().pixelColor(7, 3), lastGrab.pixelColor(7, 3));
    // Compares addresses, not contents. constBits() is needed on both sides, since bits() would
    // detach a shared image and so make the very copy that must not exist.
    EXPECT_EQ(lastGrab.constBits(), cap->Callback().Buffer.constBits());
}

TEST_F(CaptureStream, StoppingKeepsAPendingRequestAndStoppedPreviewRefusesNewOnes)
{
    start();
    int stopped = 0;
    TVideoCapture* control = cap.get();
    cap->OnStopPreview = [&stopped, control](QObject*) {
        EXPECT_TRUE(control->Previewing());  // fired before the flag is cleared
        ++stopped;
    };
    // No frame is pushed before the stop, so this request is still open when the preview ends.
    ASSERT_TRUE(cap->RequestBitmap());
    EXPECT_TRUE(cap->StopPreview());
    EXPECT_FALSE(cap->StopPreview());
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(camera->streaming());

    EXPECT_TRUE(cap->StartPreview());
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 2)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));  // the old request is answered

    cap->StopPreview();
    // A request made while stopped is refused and not remembered: the frame after the next start
    // is rendered, but grabbed stays at 1.
    EXPECT_FALSE(cap->RequestBitmap());
    cap->StartPreview();
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 2)));
    QCoreApplication::processEvents();
    EXPECT_EQ(grabbed, 1);
}

TEST_F(CaptureStream, ShortFramesAreDroppedAndANewFormatTravelsWithItsFrame)
{
    start();
    ASSERT_TRUE(cap->RequestBitmap());
    ASSERT_TRUE(camera->waitUntilReady(5000));
    // Ten bytes instead of the 96 that an 8 x 4 frame needs. It is pushed directly, because
    // deliver() would go on to wait for a rendered frame.
    ASSERT_TRUE(camera->pushFrame(QByteArray(10, char(1))));
    // Nothing signals that a frame was dropped, so the stream gets a moment to deal with it before
    // the count is checked.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(grabbed, 0);

    // The request survives into the next format.
    EXPECT_TRUE(cap->SetVideoMode(1));
    EXPECT_FALSE(cap->Previewing());
    EXPECT_TRUE(cap->StartPreview());
    ASSERT_TRUE(deliver(*camera, bgrFrame(16, 8, 6)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));
    EXPECT_EQ(lastGrab.size(), QSize(16, 8));
}

TEST_F(CaptureStream, ForeignOrLateGrabEventsAndFailingHandlersAreHarmless)
{
    start();
    int other = 0;
    // The event carries the address of a local variable instead of the control's own object, so
    // the control must ignore it. Qt takes ownership of a posted event, hence the plain new.
    QCoreApplication::postEvent(cap.get(), new TCaptureEvent(WM_FRAMEGRABBED, &other));
    QCoreApplication::processEvents();
    EXPECT_EQ(grabbed, 0);

    cap->OnBitmapGrabbed = [&](QObject*, TCapturedBitmap&) {
        // Counted before the throw, as the wait below depends on it. The exception must end inside
        // the control, with no message box and with the preview still running.
        ++grabbed;
        throw std::runtime_error("handler failed");
    };
    ASSERT_TRUE(cap->RequestBitmap());
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, 1)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(cap->Previewing());
}

TEST_F(CaptureStream, DeviceLossIsReportedOnceBeforeThePreviewStops)
{
    start();
    int lost = 0;
    bool previewingInHandler = false;
    cap->OnDeviceLost = [&](QObject* sender) {
        EXPECT_EQ(sender, cap.get());
        ++lost;
        previewingInHandler = cap->Previewing();
    };
    camera->vanish();
    ASSERT_TRUE(waitFor([&] { return lost == 1; }));
    // Leaves time for a second report, which would raise the count above 1.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(lost, 1);
    // The order is visible to the handler: the preview still counts as running while the loss is
    // reported and is stopped only afterwards.
    EXPECT_TRUE(previewingInHandler);
    EXPECT_FALSE(cap->Previewing());
    EXPECT_FALSE(cap->RequestBitmap());
}

TEST_F(CaptureStream, TheCameraRestartsWhenPluggedBackInDuringTheLossHandler)
{
    start();
    std::shared_ptr<FakeCamera> replugged;
    int starts = 0;
    // Set after start(), so the first start is not counted and the two or more expected below all
    // follow the loss.
    cap->OnStartPreview = [&](QObject*) { ++starts; };
    cap->OnDeviceLost = [&](QObject*) {
        // What the measuring window does: a fresh configuration of the same camera.
        replugged = system.addCamera("QM150 Camera", {bgrFormat({{8, 4}})});
        TGraphConfig config = configFor("QM150 Camera");
        // Applied from inside the loss handling. The stop that follows the handler must not leave
        // the new camera dead, so the preview has to be running once the pending events are
        // handled.
        cap->ApplyConfig(&config);
    };
    camera->vanish();
    ASSERT_TRUE(waitFor([&] { return replugged != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(cap->Previewing());
    EXPECT_GE(starts, 2);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    ASSERT_TRUE(cap->RequestBitmap());
    // The frame goes into the replugged camera; the old object stands for a device that is gone.
    ASSERT_TRUE(deliver(*replugged, bgrFrame(8, 4, 3)));
    ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));
}

TEST_F(CaptureStream, AnAbortedStreamIsReportedAndAnswersNoRequest)
{
    start();
    int aborted = 0;
    cap->OnAborted = [&](QObject*) { ++aborted; };
    // An error while fetching a frame, other than the device going away, ends the stream through
    // OnAborted. After that no frame can come, so a request is refused.
    camera->failNextDequeue(EINVAL);
    ASSERT_TRUE(waitFor([&] { return aborted == 1; }));
    EXPECT_FALSE(cap->RequestBitmap());
}

TEST_F(CaptureStream, WithoutAConversionThePreviewRunsButNoFrameCanBeRequested)
{
    FakeFormat odd;
    // A pixel format the program has no conversion for. Bitmaps are then impossible, which the
    // user is told in one message, while the preview itself still counts as running.
    odd.fourcc = v4l2_fourcc('Q', 'Q', 'Q', 'Q');
    odd.sizes = {{8, 4}};
    system.addCamera("Odd", {odd});
    cap->InitDevices();
    TGraphConfig config = configFor("Odd");
    cap->ApplyConfig(&config);
    EXPECT_EQ(boxes.texts(), QStringList{"Can't install SampleGrabber. Probably wrong color depth used?"});
    EXPECT_TRUE(cap->Previewing());
    EXPECT_FALSE(cap->RequestBitmap());
}

TEST_F(CaptureStream, StartStopAndTearDownRepeatedLeaveNothingBehind)
{
    start();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(cap->StopPreview());
        ASSERT_TRUE(cap->StartPreview());
        if (i % 10 == 0) {
            ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, char(i))));
        }
    }
    for (int i = 0; i < 30; ++i) {
        TGraphConfig config = configFor("QM150 Camera");
        cap->ApplyConfig(&config);
        ASSERT_TRUE(cap->Previewing());
    }
    // The configuration was applied 31 times in all, yet one handle is open: each new graph has to
    // close the handle of the one before.
    EXPECT_EQ(camera->openHandles(), 1);
    // One stream start from start(), 100 from the first loop and 30 from the configurations make
    // 131. Any other number means a start was skipped or done twice.
    EXPECT_EQ(camera->streamOnCount(), 131);
    cap->TearDownGraph();
    EXPECT_FALSE(cap->Previewing());
    EXPECT_EQ(camera->allocatedBuffers(), 0);
    // Destroying the old control must close its last handle. A new one takes its place because
    // TearDown() still sets handlers through the pointer.
    cap = std::make_unique<TVideoCapture>();
    EXPECT_EQ(camera->openHandles(), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureStream, ThePreviewShowsTheLatestFrame)
{
    start();
    // The widget gets the size of the frame, so a pixel of the picture falls on the same pixel of
    // the widget. The pixel read, (5, 2), is away from the specially coloured first one.
    cap->resize(8, 4);
    ASSERT_TRUE(deliver(*camera, bgrFrame(8, 4, char(200))));
    const QImage shown = cap->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 2), QColor(200, 200, 200));
    cap->StopPreview();
    // A stopped preview paints plain blue and does not keep the last frame on show.
    EXPECT_EQ(cap->grab().toImage().pixelColor(5, 2), QColor(0, 0, 255));
}

TEST(VirtualCameraCapture, DeliversThePictureFileAsTheGrabbedFrame)
{
    const QString folder = test::scratchDir(QStringLiteral("pictures"));
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) % 256));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/plate.png")));
    // Set before InitDevices(), which then finds the virtual camera; no simulated device system is
    // installed in this test.
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", folder.toUtf8());

    RecordingDialogs boxes;
    ScopedDialogs dialogScope(boxes);
    {
        TVideoCapture cap;
        int grabbed = 0;
        QImage frame;
        cap.OnBitmapGrabbed = [&](QObject*, TCapturedBitmap& bitmap) {
            ++grabbed;
            // A deep copy, so the pixels compared below belong to the test and do not depend on
            // the control's buffer after the handler returns.
            frame = bitmap.copy();
        };
        ASSERT_TRUE(cap.InitDevices());
        EXPECT_EQ(GetVideoDevices(false), QStringList{"QM150 Camera"});
        TGraphConfig config;
        cap.GetConfig(&config);
        config.VideoDevice = "QM150 Camera";
        config.WantPreview = config.WantBitmaps = true;
        config.WantCapture = config.WantAudio = false;
        cap.ApplyConfig(&config);
        ASSERT_TRUE(cap.Previewing());
        ASSERT_TRUE(cap.RequestBitmap());
        ASSERT_TRUE(waitFor([&] { return grabbed == 1; }));
        const QImage expected = picture.convertToFormat(QImage::Format_BGR888);
        ASSERT_EQ(frame.size(), expected.size());
        // Compares row by row, 64 * 3 = 192 bytes each, so the result does not depend on how the
        // two images lay out their lines in memory.
        for (int y = 0; y < 48; ++y)
            ASSERT_EQ(std::memcmp(frame.constScanLine(y), expected.constScanLine(y), 64 * 3), 0) << y;
    }
    // Comes after the inner block, when the control is gone. The list and the variable outlive
    // this test and would otherwise offer the virtual camera to the next ones.
    ClearDeviceLists();
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
    EXPECT_TRUE(boxes.shown().empty());
}
