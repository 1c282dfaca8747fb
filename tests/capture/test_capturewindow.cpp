// The capture window of the Video for Windows path: drivers connected by
// number, the image size of the status, the live picture, and the current
// frame handed out through the clipboard byte for byte.

#include "capture/capturewindow.h"
#include "platform/v4l2fake.h"
#include "tests/support/framebytes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace corvala::v4l2;
using corvala::test::packed;

namespace {
// A byte depends on its position, its row and the seed. In a 640 wide picture byte 1920 starts row
// 1 and is (13440 + 13 + 2) % 251 = 152 for seed 2. Different seeds tell the cameras apart, and
// the row term exposes shifted lines.
QByteArray patternBytes(QSize size, int seed)
{
    QByteArray bytes(size.width() * size.height() * 3, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / (size.width() * 3) * 13 + seed) % 251);
    return bytes;
}


class CaptureWindow : public ::testing::Test {
protected:
    std::shared_ptr<FakeCamera> addStreamingCamera(const QByteArray& name, QSize size, int seed)
    {
        auto camera = system.addCamera(name, {bgrFormat({size})});
        const QByteArray frame = patternBytes(size, seed);
        // Captures the bytes by value, because the camera goes on calling this after the function
        // has returned.
        camera->frameSource = [frame] { return frame; };
        camera->framePeriod = std::chrono::milliseconds(20);
        return camera;
    }

    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    QWidget parent;
};
}  // namespace

TEST_F(CaptureWindow, ConnectsDriversByNumberAndCopiesTheCurrentFrameToTheClipboard)
{
    addStreamingCamera("Webcam A", {320, 240}, 1);
    auto second = addStreamingCamera("Webcam B", {640, 480}, 2);
    TCapWindow window("Scopavia", &parent, 0, 0, 100, 80);
    EXPECT_EQ(window.geometry(), QRect(0, 0, 100, 80));
    EXPECT_EQ(window.windowTitle(), "Scopavia");

    TCapStatus status;
    TCapDriverCaps caps;
    // Only numbers 0 and 1 exist, in the order the cameras were added. A failed connection leaves
    // the window without a driver, so the calls below must fail too.
    EXPECT_FALSE(window.DriverConnect(2));
    EXPECT_FALSE(window.GetStatus(status));
    EXPECT_FALSE(window.GetDriverCaps(caps));
    EXPECT_FALSE(window.SetPreview(true));
    // A marker text: a copy that fails must leave the clipboard as it was.
    QApplication::clipboard()->setText("kept");
    EXPECT_FALSE(window.EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");

    ASSERT_TRUE(window.DriverConnect(1));
    ASSERT_TRUE(window.GetStatus(status));
    EXPECT_EQ(QSize(status.ImageWidth, status.ImageHeight), QSize(640, 480));
    ASSERT_TRUE(window.GetDriverCaps(caps));
    EXPECT_EQ(caps.DeviceIndex, 1);
    EXPECT_FALSE(caps.HasDlgVideoFormat);

    window.SetPreviewRate(66);
    ASSERT_TRUE(window.SetPreview(true));
    EXPECT_TRUE(second->streaming());
    // EditCopy() fails until a first frame has arrived, so it is repeated for up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.EditCopy(); }, 3000));
    // The clipboard may hand the picture back in another pixel format, so it is brought to 24 bits
    // before the bytes are compared.
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888);
    EXPECT_EQ(copied.size(), QSize(640, 480));
    EXPECT_EQ(packed(copied), patternBytes({640, 480}, 2));

    // Connecting another driver lets go of the first one.
    ASSERT_TRUE(window.DriverConnect(0));
    EXPECT_FALSE(second->streaming());
    EXPECT_EQ(second->openHandles(), 0);
    EXPECT_FALSE(window.Previewing());
    ASSERT_TRUE(window.GetStatus(status));
    EXPECT_EQ(status.ImageWidth, 320);

    EXPECT_TRUE(window.DriverDisconnect());
    // A second disconnect has nothing to let go of and says so with false.
    EXPECT_FALSE(window.DriverDisconnect());
    EXPECT_EQ(system.cameras[0]->openHandles(), 0);
}
