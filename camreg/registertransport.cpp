/*
 * Carries register requests to one of three ends behind a common set/get interface: the UVC
 * driver, an in-process register map or a recording. openDefaultTransport picks between the first
 * two, and accepts an extension unit only after IsUsable has asked the driver about its control.
 * Requests travel as raw bytes, and a get overwrites the value field of the caller's block. The
 * virtual transports share one process-wide map, guarded by its own mutex.
 */
#include "camreg/registertransport.h"

#include "camreg/uvcdescriptors.h"
#include "platform/virtualcamera.h"

#include <QFile>

#include <cerrno>
#include <tuple>

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

namespace corvala::camreg {

namespace {

std::uint32_t field(const RequestBytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes[offset + i]) << (8 * i);
    return value;
}

// The file is opened and closed for each write, so the line has been handed over when the call
// returns. A file that cannot be opened is skipped and the register write still counts.
void appendToWriteLogFile(const RegisterWrite& w)
{
    const QString path = qEnvironmentVariable("CORVALAFLEXO_VIRTUAL_CAMERA_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QStringLiteral("%1 %2 %3 %4\n").arg(w.target).arg(w.address).arg(w.value).arg(w.size).toUtf8());
}

}  // namespace

RegisterTransport::~RegisterTransport() = default;

// ENOENT is left out on purpose: uvcvideo answers it for a unit or control
// it does not know, on a device that is still there.
bool IsDeviceGone(int error) { return error == ENODEV || error == EIO; }

// The driver works directly on the caller's block, so UVC_GET_CUR replaces its contents with the
// answer.
int UvcExtensionTransport::query(std::uint8_t code, RequestBytes& request)
{
    uvc_xu_control_query query{};
    query.unit = unit;
    query.selector = RegisterControlSelector;
    query.query = code;
    query.size = std::uint16_t(request.size());
    query.data = request.data();
    return handle.ioctl(UVCIOC_CTRL_QUERY, &query);
}

int UvcExtensionTransport::set(RequestBytes& request) { return query(UVC_SET_CUR, request); }

// The first transfer tells the driver which register is meant, the second fetches the answer. If
// the first fails, its error is returned and nothing is fetched.
int UvcExtensionTransport::get(RequestBytes& request)
{
    const int error = query(UVC_SET_CUR, request);
    return error ? error : query(UVC_GET_CUR, request);
}

bool UvcExtensionTransport::IsUsable(v4l2::DeviceHandle& handle, std::uint8_t unit)
{
    // A unit of the same GUID with another layout would take the request
    // cut or padded, and the driver would answer success to garbage.
    std::uint8_t length[2] = {};
    uvc_xu_control_query query{};
    query.unit = unit;
    query.selector = RegisterControlSelector;
    query.query = UVC_GET_LEN;
    query.size = sizeof length;
    query.data = length;
    // The length arrives low byte first: 40 and 0 make 40, the only size accepted. A failed query
    // ends the check before the length is looked at.
    if (handle.ioctl(UVCIOC_CTRL_QUERY, &query) != 0 ||
        std::size_t(length[0] | length[1] << 8) != std::tuple_size_v<RequestBytes>)
        return false;
    std::uint8_t info = 0;
    // The same query is reused, so size and data must be pointed at the one-byte answer as well.
    query.query = UVC_GET_INFO;
    query.size = sizeof info;
    query.data = &info;
    // UVC reports support for GET in bit 0 and for SET in bit 1; both are required, because a read
    // needs a set first.
    constexpr std::uint8_t supportsGetAndSet = 0x03;
    return handle.ioctl(UVCIOC_CTRL_QUERY, &query) == 0 && (info & supportsGetAndSet) == supportsGetAndSet;
}

// Map and log change under one lock, so a reader sees both or neither. The file is written after
// the lock is released, so its line order may differ from the log when threads write at once.
void VirtualRegisterMap::write(const RegisterWrite& w)
{
    {
        std::lock_guard lock(mutex);
        values[{w.target, w.address}] = w.value;
        log.push_back(w);
    }
    appendToWriteLogFile(w);
}

// A register never written reads as 0, and looking it up adds no entry.
std::uint32_t VirtualRegisterMap::read(std::uint32_t target, std::uint32_t address) const
{
    std::lock_guard lock(mutex);
    const auto it = values.find({target, address});
    return it == values.end() ? 0 : it->second;
}

std::vector<RegisterWrite> VirtualRegisterMap::writes() const
{
    std::lock_guard lock(mutex);
    return log;
}

void VirtualRegisterMap::clear()
{
    std::lock_guard lock(mutex);
    values.clear();
    log.clear();
}

VirtualRegisterMap& virtualCameraRegisters()
{
    static VirtualRegisterMap map;
    return map;
}

int VirtualRegisterTransport::set(RequestBytes& request)
{
    // Offsets 32, 28, 24 and 36 are target, address, value and size; they must match the layout
    // RegisterRequest::bytes() writes.
    virtualCameraRegisters().write({field(request, 32), field(request, 28), field(request, 24), field(request, 36)});
    return 0;
}

int VirtualRegisterTransport::get(RequestBytes& request)
{
    const std::uint32_t value = virtualCameraRegisters().read(field(request, 32), field(request, 28));
    // Only the four value bytes change; the rest of the request stays as sent.
    for (std::size_t i = 0; i < 4; ++i)
        request[24 + i] = std::uint8_t(value >> (8 * i));
    return 0;
}

int RecordingTransport::set(RequestBytes& request)
{
    record.sent.push_back({true, request, path});
    return record.error;
}

int RecordingTransport::get(RequestBytes& request)
{
    // Recorded before the answer is put in, so the record shows the request as it was sent.
    record.sent.push_back({false, request, path});
    for (std::size_t i = 0; i < 4; ++i)
        request[24 + i] = std::uint8_t(record.answerValue >> (8 * i));
    return record.error;
}

std::unique_ptr<RegisterTransport> openDefaultTransport(const v4l2::CaptureNode& node, v4l2::DeviceHandle& handle,
                                                        v4l2::DeviceSystem& system)
{
    // Tested first, so the virtual camera needs no USB descriptors.
    if (v4l2::isVirtualCameraNode(node.path))
        return std::make_unique<VirtualRegisterTransport>();
    for (const std::uint8_t unit : findExtensionUnits(system.usbDescriptors(node.path), CameraPropertySet)) {
        // The transport keeps a reference to the handle, so the handle must outlive it.
        if (UvcExtensionTransport::IsUsable(handle, unit))
            return std::make_unique<UvcExtensionTransport>(handle, unit);
    }
    return nullptr;
}

}  // namespace corvala::camreg
