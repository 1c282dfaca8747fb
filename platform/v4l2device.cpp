/*
 * Gives access to V4L2 devices through two interfaces, a system that lists and opens nodes and a
 * handle for one open node, and implements both for the real /dev. Callers obtain the system from
 * deviceSystem(), which prefers an installed one, then a virtual camera, then the real one.
 * Enumeration goes through the same interfaces, so it works alike on each of them. The mutex
 * guards the installed pointer, not the use of the system it points to.
 */
#include "platform/v4l2device.h"

#include "platform/virtualcamera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace corvala::v4l2 {

DeviceHandle::~DeviceHandle() = default;
DeviceSystem::~DeviceSystem() = default;

// Returns 0 or the error number, not -1, so callers need not read errno. A call interrupted by a
// signal is repeated.
int ioctlRetrying(int fd, unsigned long request, void* arg)
{
    for (;;) {
        if (::ioctl(fd, request, arg) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

namespace {

// Owns both descriptors and closes them at the end. The eventfd exists so that wake() can end a
// poll() waiting in another thread.
class RealDeviceHandle : public DeviceHandle {
public:
    RealDeviceHandle(int fd, int wakeFd) : fd(fd), wakeFd(wakeFd) {}
    ~RealDeviceHandle() override
    {
        ::close(wakeFd);
        ::close(fd);
    }

    int ioctl(unsigned long request, void* arg) override { return ioctlRetrying(fd, request, arg); }

    void* mmap(std::size_t length, std::int64_t offset, int& error) override
    {
        void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        if (address == MAP_FAILED) {
            error = errno;
            return nullptr;
        }
        error = 0;
        return address;
    }

    void munmap(void* address, std::size_t length) override { ::munmap(address, length); }

    PollResult poll(int timeoutMs) override
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int n;
        do {
            // After an interrupting signal the wait starts again with the full timeout.
            n = ::poll(fds, 2, timeoutMs);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return PollResult::Error;
        // A wake goes before a ready frame, which stays queued for the next poll. The read resets
        // the eventfd's counter, so several wakes before it yield a single Woken.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto r = ::read(wakeFd, &count, sizeof count);
            return PollResult::Woken;
        }
        // Tested before POLLIN, because both can be set at once and a lost device must not pass
        // for a ready frame.
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return PollResult::Error;
        if (fds[0].revents & POLLIN)
            return PollResult::Ready;
        return PollResult::Timeout;
    }

    void wake() override
    {
        // The counter keeps the wake until it is read, so one sent before poll() begins is not
        // lost.
        const std::uint64_t one = 1;
        [[maybe_unused]] auto r = ::write(wakeFd, &one, sizeof one);
    }

private:
    int fd;
    int wakeFd;
};

std::mutex systemMutex;
DeviceSystem* installedSystem = nullptr;

}  // namespace

// Sorts by number, not by text, so video2 comes before video10. Names with anything after the
// digits, or with a number too large for an int, are skipped.
std::vector<QString> RealDeviceSystem::sortedVideoNodes(const QStringList& fileNames, const QString& folder)
{
    static const QRegularExpression videoNode(QStringLiteral("^video(\\d+)$"));
    std::vector<std::pair<int, QString>> numbered;
    for (const QString& name : fileNames) {
        const auto match = videoNode.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        if (ok)
            numbered.emplace_back(number, folder + QLatin1Char('/') + name);
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<QString> paths;
    for (auto& entry : numbered)
        paths.push_back(entry.second);
    return paths;
}

std::vector<QString> RealDeviceSystem::listNodes()
{
    const QDir dev(QStringLiteral("/dev"));
    // QDir::System is needed because device nodes are not regular files.
    return sortedVideoNodes(dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files),
                            QStringLiteral("/dev"));
}

std::unique_ptr<DeviceHandle> RealDeviceSystem::open(const QString& path, int& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    // Opened here so that a handle never exists without its wake descriptor; on failure the device
    // is closed again.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    error = 0;
    return std::make_unique<RealDeviceHandle>(fd, wakeFd);
}

QByteArray RealDeviceSystem::usbDescriptors(const QString& path)
{
    // /sys/class/video4linux/videoN/device is the USB interface; the raw
    // configuration descriptors belong to the USB device one level up.
    const QString node = QFileInfo(path).fileName();
    // Resolving the link gives the interface's real folder, whose parent is the USB device. The
    // path is empty when the node has no such entry.
    const QString interfaceDir =
        QFileInfo(QStringLiteral("/sys/class/video4linux/%1/device").arg(node)).canonicalFilePath();
    if (interfaceDir.isEmpty())
        return {};
    QFile descriptors(QFileInfo(interfaceDir).absolutePath() + QStringLiteral("/descriptors"));
    if (!descriptors.open(QIODevice::ReadOnly))
        return {};
    return descriptors.readAll();
}

DeviceSystem& deviceSystem()
{
    // The lock is held during the environment lookup too, so that lookup must not call back into
    // deviceSystem() or setDeviceSystem().
    std::lock_guard lock(systemMutex);
    if (installedSystem)
        return *installedSystem;
    if (DeviceSystem* virtualSystem = virtualCameraSystemFromEnvironment())
        return *virtualSystem;
    static RealDeviceSystem real;
    return real;
}

// Takes no ownership: the system must outlive its installation. Null brings back the default
// choice.
void setDeviceSystem(DeviceSystem* system)
{
    std::lock_guard lock(systemMutex);
    installedSystem = system;
}

ScopedDeviceSystem::ScopedDeviceSystem(DeviceSystem& system)
{
    {
        // The inner block frees the mutex before setDeviceSystem() locks it again; std::mutex is
        // not recursive. Nested scopes must end in reverse order to restore the right system.
        std::lock_guard lock(systemMutex);
        previous = installedSystem;
    }
    setDeviceSystem(&system);
}

ScopedDeviceSystem::~ScopedDeviceSystem() { setDeviceSystem(previous); }

QString friendlyNameFromCard(const std::uint8_t* card, std::size_t fieldSize)
{
    // A driver may fill the whole field without a terminator.
    std::size_t length = 0;
    while (length < fieldSize && card[length] != 0)
        ++length;
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(card), qsizetype(length));
    QString name;
    name.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.category() != QChar::Other_Control)
            name.append(c);
    }
    return name;
}

std::vector<CaptureNode> enumerateCaptureNodes(DeviceSystem& system)
{
    std::vector<CaptureNode> nodes;
    for (const QString& path : system.listNodes()) {
        int error = 0;
        // A device unplugged between the listing and here is simply absent.
        auto handle = system.open(path, error);
        if (!handle)
            continue;
        v4l2_capability caps{};
        if (handle->ioctl(VIDIOC_QUERYCAP, &caps) != 0)
            continue;
        // capabilities covers the whole physical device, device_caps only this node. Without the
        // distinction a camera's metadata node would be listed as a capture node.
        const std::uint32_t nodeCaps =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(nodeCaps & V4L2_CAP_VIDEO_CAPTURE))
            continue;
        nodes.push_back({path, friendlyNameFromCard(caps.card, sizeof caps.card),
                         friendlyNameFromCard(caps.bus_info, sizeof caps.bus_info)});
    }
    return nodes;
}

std::vector<CaptureNode> enumerateCaptureNodes() { return enumerateCaptureNodes(deviceSystem()); }

}  // namespace corvala::v4l2
