#include "platform/virtualcamera.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace corvala::v4l2 {

namespace {

constexpr int framesPerSecond = 15;
const QString controlFileName = QStringLiteral("current");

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

// The file name the control file names, kept inside the folder: a script
// selects a picture of the folder, never a file elsewhere.
QString namedInControlFile(const QDir& dir)
{
    QFile file(dir.filePath(controlFileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    return QFileInfo(line).fileName();
}

// No camera delivers such frames, and buffers sized for one would take
// gigabytes before the picture could even be decoded.
bool tooLargeForACamera(const QSize& size)
{
    constexpr qint64 kLargestFramePixels = 100'000'000;
    return qint64(size.width()) * size.height() > kLargestFramePixels;
}

QString modified(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') +
                               QString::number(info.size())
                         : QString();
}

}  // namespace

// What the stream serves: the chosen picture, decoded once per choice (and
// again only when its file changes), in the streaming thread.
class VirtualFeed {
public:
    VirtualFeed(QString folder, QSize modeSize) : folder(std::move(folder)), modeSize(modeSize) {}

    // The next frame; nothing when the folder has vanished or lost its last
    // picture. A choice that cannot be served keeps the previous picture.
    std::optional<QByteArray> nextFrame(const std::function<void(const QString&)>& report)
    {
        // Until a picture is served there is none before it to keep.
        const VirtualPictureChoice choice =
            frame.isEmpty() ? chooseFirstVirtualPicture(folder) : chooseVirtualPicture(folder);
        if (!choice.folderUsable)
            return std::nullopt;
        const QString stamp = choice.path + QLatin1Char('|') + modified(choice.path);
        if (stamp != servedStamp) {
            servedStamp = stamp;
            load(choice, report);
        }
        if (frame.isEmpty())
            frame = QByteArray(qsizetype(modeSize.width()) * modeSize.height() * 3, '\0');
        return frame;
    }

private:
    void load(const VirtualPictureChoice& choice, const std::function<void(const QString&)>& report)
    {
        if (!choice.problem.isEmpty()) {
            report(choice.problem);
            return;
        }
        report(choice.skipped);
        if (choice.size != modeSize) {
            report(QStringLiteral("Virtual camera: the picture %1 is %2 x %3 pixels, the camera's mode %4 x %5; "
                                  "it is not served")
                       .arg(QDir::toNativeSeparators(choice.path))
                       .arg(choice.size.width())
                       .arg(choice.size.height())
                       .arg(modeSize.width())
                       .arg(modeSize.height()));
            return;
        }
        const QImage picture(choice.path);
        if (picture.isNull() || picture.size() != modeSize) {
            report(QStringLiteral("Virtual camera: the picture %1 cannot be read").arg(choice.path));
            return;
        }
        frame = packedBgr(picture);
    }

    QString folder;
    QSize modeSize;
    QString servedStamp;
    QByteArray frame;
};

VirtualPictureChoice chooseFirstVirtualPicture(const QString& folder)
{
    const VirtualPictureChoice named = chooseVirtualPicture(folder);
    if (!named.folderUsable || named.problem.isEmpty() || namedInControlFile(QDir(folder)).isEmpty())
        return named;
    for (const QString& picture : virtualPictureFiles(folder)) {
        QImageReader reader(picture);
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid())
            continue;
        VirtualPictureChoice first;
        first.folderUsable = true;
        first.path = picture;
        first.size = size;
        first.skipped = named.problem + QStringLiteral("; the first picture %1 is served instead").arg(picture);
        return first;
    }
    return named;
}

QString virtualCameraNodePath() { return QStringLiteral("/dev/corvala-virtual-camera"); }

bool isVirtualCameraNode(const QString& path) { return path == virtualCameraNodePath(); }

QString defaultVirtualCameraName() { return QStringLiteral("QM150 Camera"); }

QStringList virtualPictureFiles(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList files;
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    const auto pictureSuffix = [](const QString& fileName) {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        return suffix == QLatin1String("png") || suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") ||
               suffix == QLatin1String("jpeg");
    };
    for (const QString& name : names) {
        // A symbolic link counts by its own name or by the picture it leads to.
        const QFileInfo info(dir.filePath(name));
        if (pictureSuffix(name) || (info.isSymLink() && pictureSuffix(info.canonicalFilePath())))
            files << dir.filePath(name);
    }
    return files;
}

VirtualPictureChoice chooseVirtualPicture(const QString& folder)
{
    VirtualPictureChoice choice;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        choice.problem = QStringLiteral("Virtual camera: the picture folder \"%1\" does not exist").arg(folder);
        return choice;
    }
    const QStringList pictures = virtualPictureFiles(folder);
    if (pictures.isEmpty()) {
        choice.problem =
            QStringLiteral("Virtual camera: the folder \"%1\" holds no picture (PNG, BMP or JPEG)").arg(folder);
        return choice;
    }
    choice.folderUsable = true;
    const QString named = namedInControlFile(dir);
    choice.path = named.isEmpty() ? pictures.front() : dir.filePath(named);
    if (!named.isEmpty() && !pictures.contains(choice.path)) {
        choice.problem =
            QStringLiteral("Virtual camera: \"%1\" names %2, which is no picture of the folder").arg(
                dir.filePath(controlFileName), named);
        return choice;
    }
    // The header alone gives the size: nothing is decoded to list or open.
    QImageReader reader(choice.path);
    choice.size = reader.size();
    if (!reader.canRead() || !choice.size.isValid() || tooLargeForACamera(choice.size))
        choice.problem = QStringLiteral("Virtual camera: the picture %1 cannot be read").arg(choice.path);
    return choice;
}

VirtualCameraSystem::VirtualCameraSystem(const QString& pictureFolder, const QString& deviceName)
    : pictureFolder(pictureFolder), name(deviceName),
      reporter([](const QString& text) { qWarning("%s", qPrintable(text)); })
{
}

VirtualCameraSystem::~VirtualCameraSystem() = default;

void VirtualCameraSystem::setProblemReporter(std::function<void(const QString&)> problemReporter)
{
    std::lock_guard lock(reportMutex);
    reporter = std::move(problemReporter);
    lastProblem.clear();
}

void VirtualCameraSystem::report(const QString& problem)
{
    // Its own lock: the stream reports while it holds the camera's lock,
    // and open() takes the camera's lock while it holds the system's.
    std::lock_guard lock(reportMutex);
    if (problem == lastProblem)
        return;
    lastProblem = problem;
    if (reporter && !problem.isEmpty())
        reporter(problem);
}

std::vector<QString> VirtualCameraSystem::listNodes()
{
    std::lock_guard lock(mutex);
    const VirtualPictureChoice choice = chooseFirstVirtualPicture(pictureFolder);
    if (!choice.folderUsable || !choice.problem.isEmpty()) {
        report(choice.problem);
        return {};
    }
    report(choice.skipped);
    return {virtualCameraNodePath()};
}

std::shared_ptr<FakeCamera> VirtualCameraSystem::plugIn(const VirtualPictureChoice& choice)
{
    auto fresh = std::make_shared<FakeCamera>(virtualCameraNodePath(), name.toUtf8());
    FakeFormat format = bgrFormat({choice.size});
    format.intervals = {{1, framesPerSecond}};
    fresh->formats = {format};
    fresh->controls = virtualCameraControls();
    fresh->framePeriod = std::chrono::milliseconds(1000 / framesPerSecond);
    feed = std::make_shared<VirtualFeed>(pictureFolder, choice.size);
    fresh->frameSource = [this, currentFeed = feed] {
        return currentFeed->nextFrame([this](const QString& problem) { report(problem); });
    };
    // Power-on format, as a driver has one before anybody sets it.
    FakeHandle handle(fresh);
    v4l2_format initial{};
    initial.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    initial.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    initial.fmt.pix.width = std::uint32_t(choice.size.width());
    initial.fmt.pix.height = std::uint32_t(choice.size.height());
    handle.ioctl(VIDIOC_S_FMT, &initial);
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, framesPerSecond};
    handle.ioctl(VIDIOC_S_PARM, &parm);
    return fresh;
}

std::unique_ptr<DeviceHandle> VirtualCameraSystem::open(const QString& path, int& error)
{
    std::lock_guard lock(mutex);
    error = ENOENT;
    if (!isVirtualCameraNode(path))
        return nullptr;
    // While a handle is open the mode stays; an unplugged camera stays dead
    // for the handles that knew it, and opening the node again plugs in a
    // fresh one, at the size of the picture it then serves.
    if (!camera || !camera->present() || camera->openHandles() == 0) {
        const VirtualPictureChoice choice = chooseFirstVirtualPicture(pictureFolder);
        if (!choice.folderUsable || !choice.problem.isEmpty()) {
            report(choice.problem);
            return nullptr;
        }
        report(choice.skipped);
        camera = plugIn(choice);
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
    QString name = qEnvironmentVariable("CORVALAFLEXO_VIRTUAL_CAMERA_NAME");
    if (name.isEmpty())
        name = defaultVirtualCameraName();
    // One system per folder and name for the process's life, so handles stay valid.
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, std::unique_ptr<VirtualCameraSystem>> systems;
    std::lock_guard lock(mutex);
    auto& system = systems[{folder, name}];
    if (!system)
        system = std::make_unique<VirtualCameraSystem>(folder, name);
    return system.get();
}

}  // namespace corvala::v4l2
