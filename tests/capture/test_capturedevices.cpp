/*
 * Runs the video capture control against fake V4L2 devices and recorded message boxes. The fixture
 * puts both in place for each test, and its helper starts from the control's own configuration,
 * names a device and applies the result, which binds the camera. From there the tests follow the
 * device list, the modes offered, the changes of mode and the failures, checking the control's
 * answers against the state of the fake camera. The device list is cached between calls, so it is
 * refreshed where a test needs new devices and cleared after each test.
 */
#include "capture/capturedevices.h"
#include "capture/videocapture.h"
#include "platform/dialogs.h"
#include "platform/v4l2fake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvala;
using namespace corvala::v4l2;

namespace {

class CaptureDevices : public ::testing::Test {
protected:
    // Each scope refers to the object declared before it, so the pairs must keep this order: the
    // scope is then undone before its object goes.
    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    RecordingDialogs boxes;
    ScopedDialogs dialogScope{boxes};

    // The cached lists outlive a test, and without this the next one could be answered with
    // devices that no longer exist.
    void TearDown() override { ClearDeviceLists(); }

    // Applies a configuration that binds the named device, as the measuring
    // window does when it starts the camera.
    void bind(TVideoCapture& cap, const QString& device, bool preview = false)
    {
        TGraphConfig config;
        // Reading the configuration first keeps the fields not set here at the control's own
        // values. Capture and audio are switched off by hand because a new control wants them.
        cap.GetConfig(&config);
        config.VideoDevice = device;
        config.WantPreview = preview;
        config.WantBitmaps = true;
        config.WantCapture = config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
        cap.ApplyConfig(&config);
    }
};

FakeFormat format(std::uint32_t fourcc, std::vector<QSize> sizes, std::vector<v4l2_fract> intervals = {{1, 30}})
{
    // Intervals are seconds per frame, so the default 1/30 means 30 frames a second.
    FakeFormat f;
    f.fourcc = fourcc;
    f.sizes = std::move(sizes);
    f.intervals = std::move(intervals);
    return f;
}

}  // namespace

TEST_F(CaptureDevices, RepeatedNamesAreNumberedAndBlankNamesLeftOut)
{
    system.addCamera("USB Camera", {bgrFormat({{640, 480}})});
    system.addCamera("   ", {bgrFormat({{640, 480}})});
    system.addCamera("USB Camera", {bgrFormat({{640, 480}})});
    // The metadata node has the same name but takes no number, so the camera after it becomes (3).
    // Names are compared with case, which leaves "usb camera" without a number.
    system.addMetadataNode("USB Camera");
    system.addCamera("USB Camera", {bgrFormat({{640, 480}})});
    system.addCamera("usb camera", {bgrFormat({{640, 480}})});

    EXPECT_EQ(GetVideoDevices(true),
              QStringList({"USB Camera", "USB Camera (2)", "USB Camera (3)", "usb camera"}));
    // The cached list answers until a refresh is asked for.
    system.addCamera("Late", {bgrFormat({{640, 480}})});
    EXPECT_EQ(GetVideoDevices(false).size(), 4);
    EXPECT_EQ(GetVideoDevices(true).size(), 5);
}

TEST_F(CaptureDevices, FormatTextsAndComparisons)
{
    // The text names RGB24 and YUY2 only. V4L2's BGR24 counts as RGB24, since DirectShow stores
    // blue first; V4L2's RGB24 has the opposite order and gets no name.
    struct Case {
        TGUID subType;
        int w, h, bits;
        const char* text;
    } cases[] = {
        {MEDIASUBTYPE_RGB24, 640, 480, 24, "640x480x24b (RGB24)"},
        {MEDIASUBTYPE_YUY2, 1280, 1024, 16, "1280x1024x16b (YUY2)"},
        {SubTypeOfPixelFormat(V4L2_PIX_FMT_MJPEG), 1280, 1024, 24, "1280x1024x24b"},
        {SubTypeOfPixelFormat(V4L2_PIX_FMT_BGR24), 320, 240, 24, "320x240x24b (RGB24)"},
        {SubTypeOfPixelFormat(V4L2_PIX_FMT_RGB24), 320, 240, 24, "320x240x24b"},
    };
    for (const auto& c : cases) {
        TVideoMode mode;
        mode.SubType = c.subType;
        mode.Width = c.w;
        mode.Height = c.h;
        mode.BitCount = c.bits;
        EXPECT_EQ(VideoModeToText(mode), QString::fromLatin1(c.text));
    }
    TVideoMode a, b;
    a.SubType = b.SubType = MEDIASUBTYPE_RGB24;
    a.Width = b.Width = 640;
    a.Height = b.Height = 480;
    a.BitCount = b.BitCount = 24;
    a.FrameRate = 30;
    b.MajorType = MEDIATYPE_Video;
    EXPECT_TRUE(SameVideoMode(a, b));  // major type and rates do not count
    b.Height = 481;
    EXPECT_FALSE(SameVideoMode(a, b));
}

TEST_F(CaptureDevices, ModesAreFormatsTimesSizesAtTheFastestRate)
{
    system.addCamera("Cam", {format(V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 1024}}, {{1, 30}, {1, 15}}),
                             format(V4L2_PIX_FMT_MJPEG, {{1280, 1024}}, {{1, 30}})});
    TVideoCapture cap;
    ASSERT_TRUE(cap.InitDevices());
    bind(cap, "Cam");
    // Two sizes of YUYV and one of MJPEG make three modes, numbered in the order of the formats: 0
    // and 1 are YUYV, 2 is MJPEG.
    ASSERT_EQ(cap.VideoModeCount(), 3);

    TVideoMode mode;
    cap.GetVideoModeByIndex(1, mode);
    EXPECT_EQ(VideoModeToText(mode), "1280x1024x16b (YUY2)");
    EXPECT_DOUBLE_EQ(mode.FrameRate, 30.0);
    EXPECT_DOUBLE_EQ(mode.MinFrameRate, 15.0);
    EXPECT_DOUBLE_EQ(mode.MaxFrameRate, 30.0);
    cap.GetVideoModeByIndex(2, mode);
    EXPECT_EQ(VideoModeToText(mode), "1280x1024x24b");
    // An index past the end empties the mode instead of leaving the values of the call before.
    cap.GetVideoModeByIndex(3, mode);
    EXPECT_EQ(mode.Width, 0);

    // The current mode carries no frame rate.
    cap.GetVideoMode(mode);
    EXPECT_EQ(VideoModeToText(mode), "640x480x16b (YUY2)");
    EXPECT_EQ(mode.FrameRate, 0.0);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
}

TEST_F(CaptureDevices, ApplyingTheSecondOfTwoIdenticalCamerasBindsTheSecond)
{
    auto first = system.addCamera("X", {bgrFormat({{640, 480}})});
    // The second camera has another size, so the width of 800 below tells which of the two was
    // bound.
    auto second = system.addCamera("X", {bgrFormat({{800, 600}})});
    TVideoCapture cap;
    cap.InitDevices();
    int changes = 0;
    cap.OnChangeDevice = [&](QObject* sender) {
        EXPECT_EQ(sender, &cap);
        ++changes;
    };
    bind(cap, "X (2)");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(first->openHandles(), 0);
    EXPECT_EQ(second->openHandles(), 1);
    TGraphConfig config;
    cap.GetConfig(&config);
    EXPECT_EQ(config.VideoDevice, "X (2)");
    EXPECT_EQ(config.VideoMode.Width, 800);
    // A fresh enumeration makes new monikers: the bound one is no longer known.
    GetVideoDevices(true);
    EXPECT_EQ(cap.VideoDeviceName(), "");
}

TEST_F(CaptureDevices, MissingVanishedOrChangedDevicesFailWithTheCaptureBox)
{
    struct Case {
        const char* name;
        std::function<void(FakeCamera&)> spoil;
        const char* text;
    } cases[] = {
        {"no longer listed", [](FakeCamera& c) { c.card = "Other"; },
         "Error 0.\r\nCan't create video capture filter - propably you havn't video capture device!"},
        {"refuses to open", [](FakeCamera& c) { c.openError = EBUSY; },
         "Error 0.\r\nCan't create video capture filter - propably you havn't video capture device!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own devices, which stand in for the fixture's until the end of the
        // round.
        FakeDeviceSystem devices;
        ScopedDeviceSystem use(devices);
        auto camera = devices.addCamera("Cam", {bgrFormat({{640, 480}})});
        TVideoCapture cap;
        cap.InitDevices();
        TGraphConfig config;
        cap.GetConfig(&config);
        config.VideoDevice = "Cam";
        config.WantPreview = true;
        config.WantCapture = config.WantAudio = false;
        // The camera is spoiled after it was listed and chosen but before the configuration is
        // applied, so the failure arises in the binding itself.
        c.spoil(*camera);
        int changes = 0;
        // Both handlers share one counter; the 2 expected below shows that they run even though no
        // camera was bound.
        cap.OnChangeDevice = cap.OnChangeCompressor = [&](QObject*) { ++changes; };
        // The recorder belongs to the fixture and would still hold the box of the round before.
        boxes.clear();
        cap.ApplyConfig(&config);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, "DirectShow - Capture");
        EXPECT_EQ(boxes.shown()[0].icon, DialogIcon::Error);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(changes, 2);
        EXPECT_FALSE(cap.Previewing());
        EXPECT_EQ(cap.VideoModeCount(), 0);
        TVideoMode mode;
        cap.GetVideoMode(mode);
        EXPECT_EQ(mode.Width, 0);
    }
}

TEST_F(CaptureDevices, BindingChecksTheNodeIsStillTheListedCamera)
{
    auto camera = system.addCamera("Cam", {bgrFormat({{640, 480}})});
    const auto nodes = enumerateCaptureNodes(system);
    ASSERT_EQ(nodes.size(), 1u);
    int error = 0;
    EXPECT_TRUE(CaptureGraph::Bind(system, nodes[0], error));
    // The listed node keeps the name it was found under. When the device at the same path reports
    // another one, binding fails with ENODEV, although the node could still be opened.
    camera->card = "Another camera";
    EXPECT_FALSE(CaptureGraph::Bind(system, nodes[0], error));
    EXPECT_EQ(error, ENODEV);
    camera->vanish();
    EXPECT_FALSE(CaptureGraph::Bind(system, nodes[0], error));
    EXPECT_EQ(CaptureErrorCode(error), 0x80070002u);
}

TEST_F(CaptureDevices, SettingModesFollowsWhatTheDriverAccepts)
{
    auto camera = system.addCamera("Cam", {bgrFormat({{640, 480}, {1280, 1024}})});
    TVideoCapture cap;
    cap.InitDevices();
    bind(cap, "Cam");
    int modeChanges = 0;
    cap.OnChangeVCapMode = [&](QObject*) { ++modeChanges; };

    EXPECT_TRUE(cap.SetVideoMode(1));
    EXPECT_EQ(camera->currentFormat().width, 1280u);
    EXPECT_EQ(modeChanges, 1);
    // The camera offers two modes, so only 0 and 1 are valid. A wrong index returns false without
    // a box.
    EXPECT_FALSE(cap.SetVideoMode(7));
    EXPECT_FALSE(cap.SetVideoMode(-1));

    TVideoMode wanted;
    cap.GetVideoModeByIndex(0, wanted);
    EXPECT_TRUE(cap.SelectVideoMode(wanted));
    EXPECT_EQ(camera->currentFormat().width, 640u);
    EXPECT_EQ(modeChanges, 2);
    EXPECT_TRUE(cap.SelectVideoMode(wanted));  // already in force: nothing set
    EXPECT_EQ(modeChanges, 2);
    wanted.Width = 333;
    EXPECT_FALSE(cap.SelectVideoMode(wanted));

    // A driver that picks another size than asked: no success, its own size rules.
    camera->alteredSize = QSize(320, 240);
    EXPECT_FALSE(cap.SetVideoMode(1));
    EXPECT_EQ(modeChanges, 2);
    TVideoMode now;
    cap.GetVideoMode(now);
    EXPECT_EQ(now.Width, 320);

    // A driver that refuses: no success, the format in force stays.
    camera->alteredSize.reset();
    camera->setFormatError = EINVAL;
    EXPECT_FALSE(cap.SetVideoMode(0));
    cap.GetVideoMode(now);
    EXPECT_EQ(now.Width, 320);
    EXPECT_EQ(modeChanges, 2);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureDevices, PropertiesAndConfigurationSnapshot)
{
    TVideoCapture cap;
    EXPECT_EQ(cap.Color(), QColor(0, 0, 255));
    EXPECT_EQ(cap.size(), QSize(100, 100));
    EXPECT_TRUE(cap.WantPreview && cap.WantCapture && cap.WantAudio && cap.WantBitmaps);
    EXPECT_EQ(cap.PreallocFileSize, 1u);

    // Rates from 1 to 50 are stored as given, both ends included, and others become 25. NaN needs
    // its own case because every ordered comparison with it is false, so a test for "below 1 or
    // above 50" would let it through.
    const std::pair<double, double> rates[] = {
        {0.5, 25.0}, {50.0, 50.0}, {1.0, 1.0}, {50.1, 25.0}, {std::numeric_limits<double>::quiet_NaN(), 25.0}};
    for (auto [given, stored] : rates) {
        cap.SetFrameRate(given);
        EXPECT_EQ(cap.FrameRate(), stored) << given;
    }

    TGraphConfig config;
    // The text put in beforehand shows that GetConfig empties the device name when no camera is
    // bound, rather than leaving the field alone.
    config.VideoDevice = "left over";
    config.CompressorState = "kept";
    cap.GetConfig(&config);
    EXPECT_EQ(config.VideoDevice, "");
    EXPECT_EQ(config.VideoMode.Width, 0);
    EXPECT_EQ(config.CaptureFileName, "");  // copied from the control
    EXPECT_TRUE(config.WantAudio);
    // Reset brings the defaults of the configuration, which differ from those of the control:
    // preview is off here and on in a new control.
    config.Reset();
    EXPECT_EQ(config.CaptureFileName, "capture.avi");
    EXPECT_EQ(config.TempCaptureFileName, "captemp.avi");
    EXPECT_EQ(config.DVResolution, dvrFull);
    EXPECT_TRUE(config.WantAudioPreview);
    EXPECT_FALSE(config.WantPreview);

    // A null configuration is ignored in both directions, without a box.
    cap.GetConfig(nullptr);
    cap.ApplyConfig(nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}
