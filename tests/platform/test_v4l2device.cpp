/*
 * Tests the camera layer without a real camera: the listing of nodes, a fake driver, pixel
 * conversion and a camera fed from picture files. The streaming tests share one path: a device
 * system opens a handle by node path, and streamOneFrame takes that handle through the V4L2 buffer
 * cycle and brings back the bytes of one frame. The fake gets its frames from pushFrame, while the
 * virtual camera takes them from a folder, steered by the file `current` in it. pattern and packed
 * make the pictures and the bytes expected of them; select and Problems steer the camera and
 * gather its messages.
 */
#include "platform/v4l2convert.h"
#include "platform/v4l2device.h"
#include "platform/v4l2fake.h"
#include "platform/virtualcamera.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <QImage>

#include <cerrno>
#include <cstring>

using namespace corvala::v4l2;

namespace {

// Streams one pushed frame through the handle the way the capture code does.
QByteArray streamOneFrame(DeviceHandle& handle, FakeCamera* camera, const QByteArray& frame)
{
    // A driver may grant another number of buffers than the two asked for and writes it back, so
    // the loop runs to request.count.
    v4l2_requestbuffers request{};
    request.count = 2;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    EXPECT_EQ(handle.ioctl(VIDIOC_REQBUFS, &request), 0);
    std::vector<std::pair<void*, std::size_t>> maps;
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        // QUERYBUF fills in the length and offset that mmap needs, so it has to come first. The
        // mappings are stored in index order, which lets DQBUF's index find the right one later.
        EXPECT_EQ(handle.ioctl(VIDIOC_QUERYBUF, &buffer), 0);
        int error = 0;
        maps.emplace_back(handle.mmap(buffer.length, buffer.m.offset, error), buffer.length);
        // Queued before STREAMON, since a driver can fill only the buffers it has been given.
        EXPECT_EQ(handle.ioctl(VIDIOC_QBUF, &buffer), 0);
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    EXPECT_EQ(handle.ioctl(VIDIOC_STREAMON, &type), 0);
    // The virtual camera makes its own frames, so its tests pass a null camera and an empty frame.
    if (camera) {
        EXPECT_TRUE(camera->pushFrame(frame));
    }
    EXPECT_EQ(handle.poll(2000), PollResult::Ready);
    v4l2_buffer done{};
    done.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    done.memory = V4L2_MEMORY_MMAP;
    EXPECT_EQ(handle.ioctl(VIDIOC_DQBUF, &done), 0);
    // DQBUF has told which buffer was filled and with how many bytes. They are copied here, while
    // the mapping is still in use: the request for zero buffers below gives the buffers back to
    // the driver, and that also lets a later call stream through the same handle again.
    QByteArray bytes(static_cast<const char*>(maps[done.index].first), qsizetype(done.bytesused));
    EXPECT_EQ(handle.ioctl(VIDIOC_STREAMOFF, &type), 0);
    request.count = 0;
    EXPECT_EQ(handle.ioctl(VIDIOC_REQBUFS, &request), 0);
    return bytes;
}

// Describes a frame as the fake driver would, with line and image sizes from the fake's own
// helpers, so a converter can be tested without negotiating a format first.
v4l2_pix_format pixFormat(std::uint32_t fourcc, int width, int height)
{
    v4l2_pix_format pix{};
    pix.pixelformat = fourcc;
    pix.width = std::uint32_t(width);
    pix.height = std::uint32_t(height);
    pix.bytesperline = fakeBytesPerLine(fourcc, width);
    pix.sizeimage = fakeImageSize(fourcc, width, height);
    return pix;
}

}  // namespace

TEST(V4l2Enumeration, ListsCaptureNodesInOrderAndSkipsWhatIsNoCamera)
{
    FakeDeviceSystem system;
    system.addCamera("USB Camera", {bgrFormat({{640, 480}})});
    system.addMetadataNode("USB Camera");
    // One node has vanished and the next answers EACCES when opened. Neither may end the listing,
    // as two more cameras follow them.
    auto vanished = system.addCamera("Gone", {bgrFormat({{640, 480}})});
    vanished->vanish();
    auto refusing = system.addCamera("Busy", {bgrFormat({{640, 480}})});
    refusing->openError = EACCES;
    // Control characters are dropped, not replaced by blanks: the tab goes and "Cam", "era" close
    // up to "Camera".
    system.addCamera(QByteArray("QM150\x01 Cam\tera\x7f"), {bgrFormat({{640, 480}})});
    // The card name in v4l2_capability has room for 32 bytes, so 40 letters fill it completely and
    // 32 come back.
    system.addCamera(QByteArray(40, 'A'), {bgrFormat({{640, 480}})});

    const auto nodes = enumerateCaptureNodes(system);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].path, QStringLiteral("/dev/fake0"));
    EXPECT_EQ(nodes[0].friendlyName, QStringLiteral("USB Camera"));
    EXPECT_EQ(nodes[1].friendlyName, QStringLiteral("QM150 Camera"));
    EXPECT_EQ(nodes[2].friendlyName, QString(32, QLatin1Char('A')));  // the field has no terminator
}

// Sorted as text, video10 would come before video2. A name counts when digits alone follow
// "video", which drops videoX and video1a; vbi0 is another kind of node.
TEST(V4l2Enumeration, VideoNodesAreNumberedNumerically)
{
    const auto paths = RealDeviceSystem::sortedVideoNodes(
        {"video10", "video2", "video0", "videoX", "vbi0", "video1a"}, "/dev");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/dev/video0");
    EXPECT_EQ(paths[1], "/dev/video2");
    EXPECT_EQ(paths[2], "/dev/video10");
}

TEST(V4l2Fake, ServesPushedFramesAndInjectsDriverFailures)
{
    FakeDeviceSystem system;
    auto camera = system.addCamera("Cam", {bgrFormat({{4, 2}})});
    int error = 0;
    auto handle = system.open(camera->path, error);
    ASSERT_TRUE(handle);
    const QByteArray frame(4 * 2 * 3, char(7));
    EXPECT_EQ(streamOneFrame(*handle, camera.get(), frame), frame);

    // A driver that changes the size it is asked for.
    camera->alteredSize = QSize(2, 2);
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.width = 4;
    format.fmt.pix.height = 2;
    // The call succeeds although the size was changed. V4L2 writes the size really set back into
    // the struct, so a caller must read it again: 4 was asked for, 2 is what it gets.
    EXPECT_EQ(handle->ioctl(VIDIOC_S_FMT, &format), 0);
    EXPECT_EQ(format.fmt.pix.width, 2u);

    // Wake-up ends a poll at once; an unplugged camera answers ENODEV.
    handle->wake();
    // The wake came before this poll began, so it must be remembered until a poll takes it;
    // otherwise a wake sent between two polls would be lost.
    EXPECT_EQ(handle->poll(5000), PollResult::Woken);
    camera->vanish();
    v4l2_capability caps{};
    // The handle's ioctl returns the error number itself, or 0 for success, instead of -1 with
    // errno set.
    EXPECT_EQ(handle->ioctl(VIDIOC_QUERYCAP, &caps), ENODEV);
    EXPECT_EQ(handle->poll(5000), PollResult::Error);
    // The handle must be given back properly even though its camera has vanished.
    handle.reset();
    EXPECT_EQ(camera->openHandles(), 0);
}

TEST(V4l2Convert, CopiesOrSwapsPackedRgbAndDecodesYuyv)
{
    FakeDeviceSystem system;
    auto camera = system.addCamera("Cam", {bgrFormat({{3, 2}})});
    int error = 0;
    auto handle = system.open(camera->path, error);

    // Two rows of three pixels, nine bytes a row, with no value used twice, so a swapped channel
    // or row shows.
    const std::uint8_t rgb[3 * 2 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QImage picture;
    FrameConverter swap(*handle, pixFormat(V4L2_PIX_FMT_RGB24, 3, 2));
    ASSERT_TRUE(swap.convert(rgb, sizeof rgb, picture));
    EXPECT_EQ(picture.format(), QImage::Format_BGR888);
    // The first pixel 10, 20, 30 turns into 30, 20, 10. The last one, 7, 8, 9, turns into 9, 8, 7,
    // which puts 7 at offset 8 of the second row.
    EXPECT_EQ(picture.constScanLine(0)[0], 30);
    EXPECT_EQ(picture.constScanLine(0)[2], 10);
    EXPECT_EQ(picture.constScanLine(1)[8], 7);

    FrameConverter copy(*handle, pixFormat(V4L2_PIX_FMT_BGR24, 3, 2));
    ASSERT_TRUE(copy.convert(rgb, sizeof rgb, picture));
    // QImage pads its rows to a multiple of four bytes, here from 9 to 12, so the second row is
    // compared through its own scan line.
    EXPECT_EQ(std::memcmp(picture.constScanLine(1), rgb + 9, 9), 0);
    // A short frame never reads past its bytes.
    EXPECT_FALSE(copy.convert(rgb, sizeof rgb - 1, picture));

    // Mid grey in YUYV (Y = U = V = 128) comes out as grey through libv4lconvert.
    FrameConverter yuyv(*handle, pixFormat(V4L2_PIX_FMT_YUYV, 4, 2));
    ASSERT_TRUE(yuyv.canConvert());
    const QByteArray grey(4 * 2 * 2, char(128));
    ASSERT_TRUE(yuyv.convert(reinterpret_cast<const std::uint8_t*>(grey.constData()), std::size_t(grey.size()),
                             picture));
    // The fourth pixel of the second row, three pixels of three bytes in, shows that conversion
    // reached the end of the picture. Two levels of tolerance leave room for rounding.
    const std::uint8_t* last = picture.constScanLine(1) + 3 * 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(last[i], 128, 2) << i;
    // At two bytes a pixel, 8 bytes are one row of the two: part of a frame is refused.
    EXPECT_FALSE(yuyv.convert(reinterpret_cast<const std::uint8_t*>(grey.constData()), 8, picture));

    // A converter can be built for an unknown format; canConvert is where the caller learns that
    // it is of no use.
    FrameConverter unknown(*handle, pixFormat(v4l2_fourcc('X', 'Y', 'Z', '1'), 4, 2));
    EXPECT_FALSE(unknown.canConvert());
}

TEST(V4l2Convert, AsksTheLibraryWhichFormatsItConverts)
{
    const struct {
        std::uint32_t fourcc;
        bool converts;
    } cases[] = {
        {V4L2_PIX_FMT_YUYV, true}, {V4L2_PIX_FMT_MJPEG, true}, {V4L2_PIX_FMT_GREY, true},
        {V4L2_PIX_FMT_Y16, true},  {V4L2_PIX_FMT_Y10BPACK, true},  {V4L2_PIX_FMT_NV16, true},
        {v4l2_fourcc('X', 'Y', 'Z', '1'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libraryConverts(pixFormat(c.fourcc, 640, 480)), c.converts) << std::hex << c.fourcc;

    // 16-bit grey, as microscope cameras send it: mid grey stays mid grey.
    FakeDeviceSystem system;
    FakeFormat y16;
    y16.fourcc = V4L2_PIX_FMT_Y16;
    y16.sizes = {{4, 2}};
    auto camera = system.addCamera("Cam", {y16});
    int error = 0;
    auto handle = system.open(camera->path, error);
    FrameConverter converter(*handle, pixFormat(V4L2_PIX_FMT_Y16, 4, 2));
    ASSERT_TRUE(converter.canConvert());
    // Y16 stores the low byte first, so 0x00, 0x80 is 0x8000, the middle of the 16-bit range, and
    // its high byte is the 128 expected below. Eight such pixels make the 16 bytes of a 4 x 2
    // frame.
    QByteArray grey;
    for (int i = 0; i < 8; ++i)
        grey.append(char(0x00)).append(char(0x80));
    QImage picture;
    ASSERT_TRUE(converter.convert(reinterpret_cast<const std::uint8_t*>(grey.constData()), std::size_t(grey.size()),
                                  picture));
    EXPECT_NEAR(picture.constScanLine(1)[9], 128, 2);
    EXPECT_FALSE(converter.convert(reinterpret_cast<const std::uint8_t*>(grey.constData()), 8, picture));
}

namespace {

// A small picture whose every pixel tells which picture it is.
QImage pattern(int width, int height, int seed)
{
    // Red follows x, green follows y and blue is the seed alone, so pictures with different seeds
    // differ in each pixel. With seed 10 the pixel at (2, 1) is 90, 70, 10. Seeds must stay below
    // 256, as a channel holds eight bits.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 40 + seed) % 256, (y * 60 + seed) % 256, seed));
    return picture;
}

// Gives the bytes a camera frame of this picture should have, in BGR order and without row
// padding. A row of 5 pixels takes 15 bytes but 16 in a QImage; taking width * 3 from each row
// leaves the padding out, so 5 x 3 gives 45 bytes.
QByteArray packed(const QImage& picture)
{
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    QByteArray bytes;
    for (int y = 0; y < bgr.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(bgr.constScanLine(y)), bgr.width() * 3);
    return bytes;
}

void select(const QString& folder, const QByteArray& picture)
{
    // Truncate keeps the tail of a longer old name from staying behind a shorter new one. The file
    // is closed on return, so the name is on disk before the next frame is asked for. A failed
    // ASSERT leaves this helper but not the calling test.
    QFile control(folder + QStringLiteral("/current"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The name ends in a line break, which the camera has to strip before it looks for the file.
    control.write(picture + "\n");
}

// Collects the messages in the order they are told. The reporter holds a pointer to this object,
// so it must stay in place while the system can still report, and attach must come before the
// first look at the folder or early messages are missed.
struct Problems {
    QStringList told;
    void attach(VirtualCameraSystem& system)
    {
        system.setProblemReporter([this](const QString& text) { told << text; });
    }
};

}  // namespace

TEST(VirtualCamera, ServesOnePictureUntilTheControlFileNamesAnother)
{
    const QString folder = corvala::test::scratchDir(QStringLiteral("steered"));
    const QImage a = pattern(5, 3, 10), b = pattern(5, 3, 90), wide = pattern(6, 3, 170);
    // b.png is saved before a.png, so serving a.png first shows that the name decides and not the
    // age of the file.
    ASSERT_TRUE(b.save(folder + QStringLiteral("/b.png")));
    ASSERT_TRUE(a.save(folder + QStringLiteral("/a.png")));
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/c.bmp")));
    VirtualCameraSystem system(folder);
    Problems problems;
    problems.attach(system);
    const auto nodes = enumerateCaptureNodes(system);
    // Three pictures still make one camera.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].friendlyName, QStringLiteral("QM150 Camera"));
    int error = 0;
    auto handle = system.open(nodes[0].path, error);
    ASSERT_TRUE(handle);

    // The first picture in name order, frame after frame.
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(a));
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(a));
    // The handle stays open: a new name in the control file takes effect without reopening the
    // camera.
    select(folder, "b.png");
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));
    // Another size than the mode's, or a name that is no picture of the
    // folder: refused with a message, the picture before stays.
    select(folder, "c.bmp");
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));
    select(folder, "../elsewhere.png");
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));
    // One message for each refused name and none for the pictures that were served.
    ASSERT_EQ(problems.told.size(), 2);
    EXPECT_TRUE(problems.told[0].contains(QStringLiteral("6 x 3 pixels, the camera's mode 5 x 3"))) << problems.told[0].toStdString();
    EXPECT_TRUE(problems.told[1].contains(QStringLiteral("elsewhere.png, which is no picture"))) << problems.told[1].toStdString();
    // A refusal is not lasting; the next good name is served as usual.
    select(folder, "a.png");
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(a));
}

// Pictures given as symbolic links are served, by the link's name or by the
// picture it leads to; a link that leads nowhere is no picture.
TEST(VirtualCamera, FollowsSymbolicLinksToPictures)
{
    const QString store = corvala::test::scratchDir(QStringLiteral("linkedpictures"));
    const QImage a = pattern(5, 3, 30), b = pattern(5, 3, 120);
    ASSERT_TRUE(a.save(store + QStringLiteral("/a.png")));
    ASSERT_TRUE(b.save(store + QStringLiteral("/b.png")));
    const QString folder = corvala::test::scratchDir(QStringLiteral("links"));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("/a.png"), folder + QStringLiteral("/frame-a.png")));
    // This link has no suffix, so it is the .png of its target that makes it a picture.
    ASSERT_TRUE(QFile::link(store + QStringLiteral("/b.png"), folder + QStringLiteral("/frame-b")));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("/gone.png"), folder + QStringLiteral("/dangling.png")));
    // The paths come back as the links' own, not resolved into the store, which is why `current`
    // can say frame-b below.
    EXPECT_EQ(virtualPictureFiles(folder),
              QStringList({folder + QStringLiteral("/frame-a.png"), folder + QStringLiteral("/frame-b")}));
    VirtualCameraSystem system(folder);
    int error = 0;
    auto handle = system.open(virtualCameraNodePath(), error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(a));
    select(folder, "frame-b");
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));

    const QString onlyDangling = corvala::test::scratchDir(QStringLiteral("danglingonly"));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("/gone.png"), onlyDangling + QStringLiteral("/x.png")));
    EXPECT_TRUE(virtualPictureFiles(onlyDangling).isEmpty());
}

TEST(VirtualCamera, RefusesAFolderWithoutAPictureItCanServe)
{
    const QString empty = corvala::test::scratchDir(QStringLiteral("empty"));
    const QString notes = corvala::test::scratchDir(QStringLiteral("notes"));
    // Opening for writing creates the file, and the temporary closes it at once. An empty text
    // file is enough, as it is not to be taken for a picture.
    QFile(notes + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);
    const QString broken = corvala::test::scratchDir(QStringLiteral("broken"));
    QFile garbage(broken + QStringLiteral("/plate.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no picture at all");
    garbage.close();
    // The header of a 12000 x 9000 bitmap, more than any camera's frame:
    // refused before a mode is sized for it.
    const QString huge = corvala::test::scratchDir(QStringLiteral("huge"));
    // 54 bytes are the two headers of a BMP file, 14 and 40, with no pixels after them. Width and
    // height stand at offsets 18 and 22, in little-endian order like the other fields.
    QByteArray header(54, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 12000);
    put32(22, 9000);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(24, header.data() + 28);
    corvala::test::writeFile(huge + QStringLiteral("/plate.bmp"), header);
    // Makes sure Qt can read the size from the header, so the refusal below is not owed to a
    // header written wrongly here.
    ASSERT_EQ(QImageReader(huge + QStringLiteral("/plate.bmp")).size(), QSize(12000, 9000));
    const struct {
        QString folder;
        const char* told;
    } cases[] = {
        {empty + QStringLiteral("/missing"), "does not exist"},
        {empty, "holds no picture"},
        {notes, "holds no picture"},
        {broken, "plate.png cannot be read"},
        {huge, "plate.bmp cannot be read"},
    };
    for (const auto& c : cases) {
        VirtualCameraSystem system(c.folder);
        Problems problems;
        problems.attach(system);
        // Listing and opening are two separate looks at the same folder; both must fail, and
        // together they may tell the problem once.
        EXPECT_TRUE(enumerateCaptureNodes(system).empty()) << c.told;
        int error = 0;
        EXPECT_FALSE(system.open(virtualCameraNodePath(), error)) << c.told;
        EXPECT_EQ(error, ENOENT);
        ASSERT_EQ(problems.told.size(), 1) << c.told;  // told once, not at every look
        EXPECT_TRUE(problems.told[0].contains(QLatin1String(c.told))) << problems.told[0].toStdString();
    }
}

// Before any picture is served there is none to keep: a name in `current`
// that is missing or unreadable gives way to the first readable picture,
// and the message says which file was skipped.
TEST(VirtualCamera, StartsWithTheFirstPictureWhenTheControlFileNamesNoneItCanServe)
{
    const QString folder = corvala::test::scratchDir(QStringLiteral("badcurrent"));
    const QImage b = pattern(5, 3, 90);
    QFile garbage(folder + QStringLiteral("/a.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no picture at all");
    garbage.close();
    ASSERT_TRUE(b.save(folder + QStringLiteral("/b.png")));
    ASSERT_TRUE(pattern(6, 3, 170).save(folder + QStringLiteral("/c.png")));
    // The two names fail differently: gone.png does not exist, a.png exists but is no image. In
    // both cases the search in name order has to pass a.png to reach b.png.
    for (const char* named : {"gone.png", "a.png"}) {
        SCOPED_TRACE(named);
        // Written before the system is made, so that its first look at the folder already finds
        // the bad name.
        select(folder, named);
        VirtualCameraSystem system(folder);
        Problems problems;
        problems.attach(system);
        const auto nodes = enumerateCaptureNodes(system);
        ASSERT_EQ(nodes.size(), 1u);
        int error = 0;
        auto handle = system.open(nodes[0].path, error);
        ASSERT_TRUE(handle);
        // The mode comes from b.png too, 5 x 3, and not from the 6 x 3 picture after it.
        EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));
        ASSERT_FALSE(problems.told.isEmpty());
        EXPECT_TRUE(problems.told[0].contains(QLatin1String(named))) << problems.told[0].toStdString();
        EXPECT_TRUE(problems.told[0].contains(QStringLiteral("b.png is served instead")))
            << problems.told[0].toStdString();
        // Once it streams, a bad name keeps the picture served.
        EXPECT_EQ(streamOneFrame(*handle, nullptr, {}), packed(b));
    }
}

TEST(VirtualCamera, TheFolderVanishingUnplugsTheCameraAndItsReturnPlugsItIn)
{
    const QString parent = corvala::test::scratchDir(QStringLiteral("vanishing"));
    const QString folder = parent + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(pattern(4, 2, 1).save(folder + QStringLiteral("/a.png")));
    VirtualCameraSystem system(folder, QStringLiteral("Screen Camera"));
    int error = 0;
    // Opened without listing the nodes first; the fixed node path is enough.
    auto handle = system.open(virtualCameraNodePath(), error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(enumerateCaptureNodes(system).at(0).friendlyName, QStringLiteral("Screen Camera"));
    EXPECT_EQ(streamOneFrame(*handle, nullptr, {}).size(), 4 * 2 * 3);

    // Its last picture removed while it streams: an unplugged camera.
    QFile::remove(folder + QStringLiteral("/a.png"));
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The picture is already gone, yet requesting, queueing and STREAMON still succeed; the loss
    // shows at the poll. The buffer is neither queried nor mapped, since no frame will be read
    // from it.
    ASSERT_EQ(handle->ioctl(VIDIOC_REQBUFS, &request), 0);
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    ASSERT_EQ(handle->ioctl(VIDIOC_QBUF, &buffer), 0);
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(handle->ioctl(VIDIOC_STREAMON, &type), 0);
    // Error must come back rather than a timeout, as this is how a capture loop learns that the
    // camera is gone.
    EXPECT_EQ(handle->poll(2000), PollResult::Error);
    v4l2_capability caps{};
    EXPECT_EQ(handle->ioctl(VIDIOC_QUERYCAP, &caps), ENODEV);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(enumerateCaptureNodes(system).empty());

    // Back with a picture of another size: a new device in that mode.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(pattern(6, 4, 2).save(folder + QStringLiteral("/b.png")));
    // The same system object notices that the folder is back. The mode is taken afresh, 6 x 4
    // instead of 4 x 2, so a frame is now 72 bytes where it was 24.
    auto again = system.open(virtualCameraNodePath(), error);
    ASSERT_TRUE(again);
    EXPECT_EQ(streamOneFrame(*again, nullptr, {}), packed(pattern(6, 4, 2)));
    EXPECT_EQ(handle->ioctl(VIDIOC_QUERYCAP, &caps), ENODEV);  // the old handle stays dead
}

TEST(VirtualCamera, TheEnvironmentNamesFolderAndDevice)
{
    const QString folder = corvala::test::scratchDir(QStringLiteral("pictures"));
    ASSERT_TRUE(pattern(5, 3, 7).save(folder + QStringLiteral("/a.png")));
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA", folder.toUtf8());
    EXPECT_EQ(enumerateCaptureNodes(deviceSystem()).at(0).friendlyName, QStringLiteral("QM150 Camera"));
    // Set between two calls: deviceSystem must follow the environment as it is now, not as it was
    // at the first call.
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME", "Rendered Screen");
    EXPECT_EQ(enumerateCaptureNodes(deviceSystem()).at(0).friendlyName, QStringLiteral("Rendered Screen"));
    // The environment belongs to the whole process, so tests that run later would otherwise still
    // find the virtual camera.
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_NAME");
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA");
}

TEST(VirtualCamera, AnswersTheControlIoctlsOfAUvcCamera)
{
    const QString folder = corvala::test::scratchDir(QStringLiteral("pictures"));
    ASSERT_TRUE(pattern(4, 2, 1).save(folder + QStringLiteral("/a.png")));
    VirtualCameraSystem system(folder);
    int error = 0;
    auto handle = system.open(virtualCameraNodePath(), error);
    ASSERT_TRUE(handle);

    std::vector<std::uint32_t> ids;
    v4l2_query_ext_ctrl query{};
    // With NEXT_CTRL set, the driver answers with the first control above the given id and writes
    // that id back without the flag. Setting it again moves the walk on, and the error after the
    // last control ends it.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (handle->ioctl(VIDIOC_QUERY_EXT_CTRL, &query) == 0) {
        ids.push_back(query.id);
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    // The walk goes by ascending id, so this order is part of what is tested. The class entry
    // comes first as a heading for the controls after it.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{V4L2_CID_USER_CLASS, V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST,
                                               V4L2_CID_SATURATION, V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CID_GAIN,
                                               V4L2_CID_POWER_LINE_FREQUENCY}));

    v4l2_querymenu item{};
    item.id = V4L2_CID_POWER_LINE_FREQUENCY;
    item.index = 1;
    ASSERT_EQ(handle->ioctl(VIDIOC_QUERYMENU, &item), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(item.name), "50 Hz");
    // One past the last entry: this is how a caller finds the end of a menu.
    item.index = 3;
    EXPECT_EQ(handle->ioctl(VIDIOC_QUERYMENU, &item), EINVAL);

    v4l2_control control{V4L2_CID_BRIGHTNESS, 12};
    EXPECT_EQ(handle->ioctl(VIDIOC_S_CTRL, &control), 0);
    control.value = 65;
    EXPECT_EQ(handle->ioctl(VIDIOC_S_CTRL, &control), ERANGE);
    // Cleared so that the 12 read back must come from the camera. It also shows that the refused
    // 65 was neither stored nor cut down to the limit.
    control.value = 0;
    EXPECT_EQ(handle->ioctl(VIDIOC_G_CTRL, &control), 0);
    EXPECT_EQ(control.value, 12);
    // A class is a heading without a value, so there is nothing to read.
    control.id = V4L2_CID_USER_CLASS;
    EXPECT_EQ(handle->ioctl(VIDIOC_G_CTRL, &control), EINVAL);
}
