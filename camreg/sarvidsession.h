#pragma once
// The camera register library's one session per process: it finds the
// device's camera among the capture devices (the same enumeration, and so the
// same device index, as capture uses), keeps it bound until released, and
// sends one register request per call.

#include "camreg/registertransport.h"
#include "platform/v4l2device.h"

#include <memory>
#include <optional>

namespace corvala::camreg {

// Result codes of the list and the searches.
enum SearchResult {
    CameraBound = 0,
    NoGraphBuilder = 101,
    NoDeviceEnumerator = 102,
    NoVideoInputDevice = 103,
    NoCameraFound = 104,
};

// Longest friendly name written into a caller's buffer: the name and its "|"
// then fit the 80 bytes a caller keeps per device, terminator included.
constexpr std::size_t ListedNameLimit = 78;

class SarvidSession {
public:
    int ListDirectShowCameras(char* names);
    int ReadFromRegister(int address, int* value, int size, int space, std::optional<int> deviceIndex);
    int WriteToRegister(int address, int value, int size, int space, std::optional<int> deviceIndex);
    int ReleaseCamera();

    bool HasCameraBound() const { return captureFilter != nullptr; }
    QString BoundPath() const;

    // Tests replace the transport; an empty factory restores the default.
    void SetTransportFactory(TransportFactory factory);

private:
    enum class Search { ByName, ByIndex, List };
    struct BoundCamera {
        v4l2::CaptureNode node;
        std::unique_ptr<v4l2::DeviceHandle> handle;
        // Found once at bind; null when the camera offers no usable one.
        std::unique_ptr<RegisterTransport> transport;
    };

    bool EnsureGraphBuilder();
    void ReleaseSession();
    int EnumerateCameras(Search search, int index, char* names);
    void Bind(v4l2::DeviceSystem& system, const v4l2::CaptureNode& node);
    std::unique_ptr<RegisterTransport> OpenTransport(v4l2::DeviceSystem& system, BoundCamera& camera);
    bool EnsureCamera(std::optional<int> deviceIndex);
    // 1 on success, else 0; a device found gone ends the session, so the
    // next call searches again instead of writing into a dead device.
    int Finish(int error);

    bool graphBuilder = false;
    std::unique_ptr<BoundCamera> captureFilter;
    TransportFactory transportFactory;
};

SarvidSession& sarvidSession();

// The friendly name as the list writes it: UTF-8, cut on a character boundary.
QByteArray ListedName(const QString& friendlyName);
// Bytes of a camera name the V4L2 card field can hold (32 with the terminator).
constexpr std::size_t CardNameLimit = 31;
bool IsCameraName(const QByteArray& upperCaseName, bool byIndex);

}  // namespace corvala::camreg
