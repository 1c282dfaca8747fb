#pragma once
// How a register request reaches the camera: over the UVC extension unit of
// the camera's property set, into the register map of the virtual camera, or
// into a recording fake in the tests.

#include "camreg/registerrequest.h"
#include "platform/v4l2device.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace corvala::camreg {

class RegisterTransport {
public:
    virtual ~RegisterTransport();
    // Send the request; 0 when the driver accepted it, else its errno.
    virtual int set(RequestBytes& request) = 0;
    // Send the request and take back the driver's answer in place.
    virtual int get(RequestBytes& request) = 0;
};

// The device behind a transport is gone (unplugged or dead): the session must
// search again instead of writing into it.
bool IsDeviceGone(int error);

// The extension-unit control that carries the 40-byte request (the property
// set's property 0 is the unit's first control).
constexpr std::uint8_t RegisterControlSelector = 1;

// UVCIOC_CTRL_QUERY on the bound device. A read sets the request and then
// gets the control, whose value field the driver has filled.
class UvcExtensionTransport : public RegisterTransport {
public:
    UvcExtensionTransport(v4l2::DeviceHandle& handle, std::uint8_t unit) : handle(handle), unit(unit) {}
    int set(RequestBytes& request) override;
    int get(RequestBytes& request) override;

    // Whether the unit's register control carries the 40-byte request both
    // ways, as the driver reports it (UVC GET_LEN and GET_INFO).
    static bool IsUsable(v4l2::DeviceHandle& handle, std::uint8_t unit);

private:
    int query(std::uint8_t code, RequestBytes& request);
    v4l2::DeviceHandle& handle;
    std::uint8_t unit;
};

// The virtual camera's registers: a map by (target, address) and a log of
// every write. $CORVALAFLEXO_VIRTUAL_CAMERA_LOG, when set, names a file that
// receives one line "target address value size" per write, so a test can see
// the writes of another process or library copy.
struct RegisterWrite {
    std::uint32_t target;
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t size;
    friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
};

class VirtualRegisterMap {
public:
    void write(const RegisterWrite& w);
    std::uint32_t read(std::uint32_t target, std::uint32_t address) const;
    std::vector<RegisterWrite> writes() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> values;
    std::vector<RegisterWrite> log;
};

VirtualRegisterMap& virtualCameraRegisters();

class VirtualRegisterTransport : public RegisterTransport {
public:
    int set(RequestBytes& request) override;
    int get(RequestBytes& request) override;
};

// Test double: keeps every request in a record that outlives the transport
// and answers from the record's settings.
struct RecordedRequests {
    struct Sent {
        bool isSet;
        RequestBytes bytes;
        QString path;
    };
    std::vector<Sent> sent;
    int error = 0;  // what every request answers
    std::uint32_t answerValue = 0;
};

class RecordingTransport : public RegisterTransport {
public:
    RecordingTransport(RecordedRequests& record, QString path) : record(record), path(std::move(path)) {}
    int set(RequestBytes& request) override;
    int get(RequestBytes& request) override;

private:
    RecordedRequests& record;
    QString path;
};

using TransportFactory = std::function<std::unique_ptr<RegisterTransport>(
    const v4l2::CaptureNode& node, v4l2::DeviceHandle& handle, v4l2::DeviceSystem& system)>;

// The virtual camera's map for the virtual camera, else the first extension
// unit of the property set in the USB descriptors that the driver reports
// usable; nullptr when the camera has none.
std::unique_ptr<RegisterTransport> openDefaultTransport(const v4l2::CaptureNode& node, v4l2::DeviceHandle& handle,
                                                        v4l2::DeviceSystem& system);

}  // namespace corvala::camreg
