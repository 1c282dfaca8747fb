#pragma once
// The V4L2 device layer: the kernel's video devices are reached only through
// the small interface below (list the nodes, open one, ioctl, mmap, poll with
// a wake-up), so capture and the camera register library run the same code on
// a real camera, on the fake of the tests and on the virtual camera.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvala::v4l2 {

enum class PollResult { Ready, Woken, Timeout, Error };

// One open device node. ioctl, poll and wake may be called from two threads
// (the user-interface thread and the streaming thread) at once.
class DeviceHandle {
public:
    virtual ~DeviceHandle();
    // 0 on success, else the errno value of the failure.
    virtual int ioctl(unsigned long request, void* arg) = 0;
    // The mapping of a driver buffer, or nullptr with error set.
    virtual void* mmap(std::size_t length, std::int64_t offset, int& error) = 0;
    virtual void munmap(void* address, std::size_t length) = 0;
    // Waits until a filled buffer can be dequeued, wake() is called, the
    // device reports an error or the time-out (milliseconds) passes.
    virtual PollResult poll(int timeoutMs) = 0;
    // Ends the current or next poll with Woken; callable from any thread.
    virtual void wake() = 0;
};

// The set of device nodes of the machine (or of a test).
class DeviceSystem {
public:
    virtual ~DeviceSystem();
    // The candidate capture nodes in the order devices are numbered.
    virtual std::vector<QString> listNodes() = 0;
    // nullptr with error set when the node cannot be opened.
    virtual std::unique_ptr<DeviceHandle> open(const QString& path, int& error) = 0;
    // The raw USB configuration descriptors of the node's device; empty when
    // the node is not a USB device or they cannot be read.
    virtual QByteArray usbDescriptors(const QString& path) = 0;
};

// The kernel's /dev/videoN nodes.
class RealDeviceSystem : public DeviceSystem {
public:
    std::vector<QString> listNodes() override;
    std::unique_ptr<DeviceHandle> open(const QString& path, int& error) override;
    QByteArray usbDescriptors(const QString& path) override;

    // /dev/videoN names in numeric order (video2 before video10).
    static std::vector<QString> sortedVideoNodes(const QStringList& fileNames, const QString& folder);
};

// The device system in force: an installed one (tests), else the virtual
// camera when $CORVALAFLEXO_VIRTUAL_CAMERA names a folder, else the kernel's.
DeviceSystem& deviceSystem();
void setDeviceSystem(DeviceSystem* system);

class ScopedDeviceSystem {
public:
    explicit ScopedDeviceSystem(DeviceSystem& system);
    ~ScopedDeviceSystem();
    ScopedDeviceSystem(const ScopedDeviceSystem&) = delete;
    ScopedDeviceSystem& operator=(const ScopedDeviceSystem&) = delete;

private:
    DeviceSystem* previous;
};

// One video capture device as both capture and the camera register library
// see it; its position in the enumeration is the device index.
struct CaptureNode {
    QString path;
    QString friendlyName;  // the card name without control characters
    QString busInfo;
};

// Every node that opens and is a video capture device (metadata and output
// nodes are skipped), in node order.
std::vector<CaptureNode> enumerateCaptureNodes(DeviceSystem& system);
std::vector<CaptureNode> enumerateCaptureNodes();

// The V4L2 card name as a friendly name: at most the field's 32 bytes, UTF-8,
// control characters removed.
QString friendlyNameFromCard(const std::uint8_t* card, std::size_t fieldSize);

// ioctl on a raw descriptor, repeated when a signal interrupts it; 0 or errno.
int ioctlRetrying(int fd, unsigned long request, void* arg);

}  // namespace corvala::v4l2
