#include "platform/virtualcamera.h"

#include <QDir>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace corvala::v4l2 {

namespace {

constexpr int framesPerSecond = 15;

QByteArray packedBgr(const QImage& picture)
{
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    const int rowBytes = bgr.width() * 3;
    QByteArray bytes(qsizetype(rowBytes) * bgr.height(), '\0');
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(bytes.data() + qsizetype(y) * rowBytes, bgr.constScanLine(y), std::size_t(rowBytes));
    return bytes;
}

FakeControl control(std::uint32_t id, std::uint32_t type, const char* name, std::int64_t minimum,
                    std::int64_t maximum, std::int64_t defaultValue)
{
    FakeControl c;
    c.id = id;
    c.type = type;
    c.name = name;
    c.minimum = minimum;
    c.maximum = maximum;
    c.defaultValue = defaultValue;
    c.value = std::int32_t(defaultValue);
    return c;
}

// The picture controls a UVC camera of its kind reports, so that the
// device's property dialog has something to show. The frames do not change.
std::vector<FakeControl> virtualCameraControls()
{
    FakeControl userClass = control(V4L2_CID_USER_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0, 0);
    userClass.flags = V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_WRITE_ONLY;
    FakeControl powerLine = control(V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, "Power Line Frequency", 0, 2, 1);
    powerLine.menu = {"Disabled", "50 Hz", "60 Hz"};
    return {userClass,
            control(V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", -64, 64, 0),
            control(V4L2_CID_CONTRAST, V4L2_CTRL_TYPE_INTEGER, "Contrast", 0, 64, 32),
            control(V4L2_CID_SATURATION, V4L2_CTRL_TYPE_INTEGER, "Saturation", 0, 128, 64),
            control(V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN, "White Balance, Automatic", 0, 1, 1),
            control(V4L2_CID_GAIN, V4L2_CTRL_TYPE_INTEGER, "Gain", 0, 100, 0),
            powerLine};
}

}  // namespace

QString virtualCameraNodePath() { return QStringLiteral("/dev/corvala-virtual-camera"); }

bool isVirtualCameraNode(const QString& path) { return path == virtualCameraNodePath(); }

VirtualPictures loadVirtualPictures(const QString& folder)
{
    VirtualPictures pictures;
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
         QStringLiteral("*.PNG"), QStringLiteral("*.BMP"), QStringLiteral("*.JPG"), QStringLiteral("*.JPEG")},
        QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QImage picture(dir.filePath(name));
        if (picture.isNull())
            continue;
        if (pictures.frames.empty())
            pictures.size = picture.size();
        else if (picture.size() != pictures.size)
            picture = picture.scaled(pictures.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pictures.frames.push_back(packedBgr(picture));
    }
    if (pictures.frames.empty()) {
        pictures.size = QSize(640, 480);
        pictures.frames.push_back(QByteArray(640 * 480 * 3, char(128)));
    }
    return pictures;
}

VirtualCameraSystem::VirtualCameraSystem(const QString& pictureFolder) : pictureFolder(pictureFolder)
{
    auto pictures = std::make_shared<VirtualPictures>(loadVirtualPictures(pictureFolder));
    camera = std::make_shared<FakeCamera>(virtualCameraNodePath(), QByteArray("QM150 Camera"));
    FakeFormat format = bgrFormat({pictures->size});
    format.intervals = {{1, framesPerSecond}};
    camera->formats = {format};
    camera->controls = virtualCameraControls();
    camera->framePeriod = std::chrono::milliseconds(1000 / framesPerSecond);
    auto next = std::make_shared<std::size_t>(0);
    camera->frameSource = [pictures, next] {
        const QByteArray& frame = pictures->frames[*next % pictures->frames.size()];
        ++*next;
        return frame;
    };
    // Power-on format, as a driver has one before anybody sets it.
    FakeHandle handle(camera);
    v4l2_format initial{};
    initial.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    initial.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    initial.fmt.pix.width = std::uint32_t(pictures->size.width());
    initial.fmt.pix.height = std::uint32_t(pictures->size.height());
    handle.ioctl(VIDIOC_S_FMT, &initial);
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, framesPerSecond};
    handle.ioctl(VIDIOC_S_PARM, &parm);
}

std::vector<QString> VirtualCameraSystem::listNodes() { return {virtualCameraNodePath()}; }

std::unique_ptr<DeviceHandle> VirtualCameraSystem::open(const QString& path, int& error)
{
    if (!isVirtualCameraNode(path)) {
        error = ENOENT;
        return nullptr;
    }
    error = 0;
    return std::make_unique<FakeHandle>(camera);
}

QByteArray VirtualCameraSystem::usbDescriptors(const QString&) { return {}; }

DeviceSystem* virtualCameraSystemFromEnvironment()
{
    const QString folder = qEnvironmentVariable("CORVALAFLEXO_VIRTUAL_CAMERA");
    if (folder.isEmpty())
        return nullptr;
    // One system per folder for the process's life, so handles stay valid.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<VirtualCameraSystem>> systems;
    std::lock_guard lock(mutex);
    auto& system = systems[folder];
    if (!system)
        system = std::make_unique<VirtualCameraSystem>(folder);
    return system.get();
}

}  // namespace corvala::v4l2
