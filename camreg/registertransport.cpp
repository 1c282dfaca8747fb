#include "camreg/registertransport.h"

#include "camreg/uvcdescriptors.h"
#include "platform/virtualcamera.h"

#include <QFile>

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

bool UvcExtensionTransport::query(std::uint8_t code, RequestBytes& request)
{
    uvc_xu_control_query query{};
    query.unit = unit;
    query.selector = RegisterControlSelector;
    query.query = code;
    query.size = std::uint16_t(request.size());
    query.data = request.data();
    return handle.ioctl(UVCIOC_CTRL_QUERY, &query) == 0;
}

bool UvcExtensionTransport::set(RequestBytes& request) { return query(UVC_SET_CUR, request); }

bool UvcExtensionTransport::get(RequestBytes& request)
{
    return query(UVC_SET_CUR, request) && query(UVC_GET_CUR, request);
}

void VirtualRegisterMap::write(const RegisterWrite& w)
{
    {
        std::lock_guard lock(mutex);
        values[{w.target, w.address}] = w.value;
        log.push_back(w);
    }
    appendToWriteLogFile(w);
}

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

bool VirtualRegisterTransport::set(RequestBytes& request)
{
    virtualCameraRegisters().write({field(request, 32), field(request, 28), field(request, 24), field(request, 36)});
    return true;
}

bool VirtualRegisterTransport::get(RequestBytes& request)
{
    const std::uint32_t value = virtualCameraRegisters().read(field(request, 32), field(request, 28));
    for (std::size_t i = 0; i < 4; ++i)
        request[24 + i] = std::uint8_t(value >> (8 * i));
    return true;
}

bool RecordingTransport::set(RequestBytes& request)
{
    record.sent.push_back({true, request, path});
    return record.succeed;
}

bool RecordingTransport::get(RequestBytes& request)
{
    record.sent.push_back({false, request, path});
    for (std::size_t i = 0; i < 4; ++i)
        request[24 + i] = std::uint8_t(record.answerValue >> (8 * i));
    return record.succeed;
}

std::unique_ptr<RegisterTransport> openDefaultTransport(const v4l2::CaptureNode& node, v4l2::DeviceHandle& handle,
                                                        v4l2::DeviceSystem& system)
{
    if (v4l2::isVirtualCameraNode(node.path))
        return std::make_unique<VirtualRegisterTransport>();
    const auto units = findExtensionUnits(system.usbDescriptors(node.path), CameraPropertySet);
    if (units.empty())
        return nullptr;
    return std::make_unique<UvcExtensionTransport>(handle, units.front());
}

}  // namespace corvala::camreg
