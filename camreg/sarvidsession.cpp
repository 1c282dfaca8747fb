/*
 * Finds a supported camera, keeps it bound and sends register requests to it. Reads and writes
 * first go through EnsureCamera, which searches only while nothing is bound; the search walks the
 * capture nodes, and Bind opens the match and finds its transport. The outcome passes through
 * Finish, which ends the session when the device is gone, so the following call searches afresh.
 * Listing uses the same walk and therefore drops a camera bound before.
 */
#include "camreg/sarvidsession.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace corvala::camreg {

namespace {

const char* const NamesForSearchByName[] = {
    "QM010 CAMERA", "QM130 CAMERA", "QM150 CAMERA", "QM150A CAMERA", "QM150C CAMERA", "QM250 CAMERA",
    "QM350 CAMERA", "LENTIXUSBCAM", "TRIVANTIS SUPERCAM", "KTQ CAMERA",
    "VELORA(R) K11 MICROSCOPE DIGITAL CAMERA SYSTEM",
};

// Shorter than the table above: QM130, QM150A and QM150C are found by name but not by index.
const char* const NamesForSearchByIndex[] = {
    "QM010 CAMERA", "QM150 CAMERA", "QM250 CAMERA", "QM350 CAMERA", "LENTIXUSBCAM", "TRIVANTIS SUPERCAM",
    "KTQ CAMERA", "VELORA(R) K11 MICROSCOPE DIGITAL CAMERA SYSTEM",
};

// Upper case as the ANSI upper-casing does it for the names in the tables.
QByteArray upperCased(const QByteArray& name)
{
    QByteArray upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

QByteArray ListedName(const QString& friendlyName)
{
    QByteArray name = friendlyName.toUtf8();
    if (std::size_t(name.size()) <= ListedNameLimit)
        return name;
    // The test looks at the first byte to be dropped. If a two-byte character sits at bytes 77 and
    // 78, byte 78 is a continuation byte, so the cut moves to 77 and the whole character goes.
    qsizetype cut = qsizetype(ListedNameLimit);
    // Never split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (std::uint8_t(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.left(cut);
}

bool IsCameraName(const QByteArray& upperCaseName, bool byIndex)
{
    // A V4L2 card name holds at most CardNameLimit bytes; a name that fills
    // the field may be a longer name of the table, cut by the driver.
    const bool cut = std::size_t(upperCaseName.size()) >= CardNameLimit;
    // A name of 31 bytes ending in "MICROSCOPE DIGITA" matches the long last entry. Shorter
    // entries cannot match a cut name, because the comparison includes their terminator.
    const auto matches = [&](const char* tableName) {
        if (!cut)
            return upperCaseName == tableName;
        return std::strncmp(upperCaseName.constData(), tableName, CardNameLimit) == 0;
    };
    if (byIndex)
        return std::any_of(std::begin(NamesForSearchByIndex), std::end(NamesForSearchByIndex), matches);
    return std::any_of(std::begin(NamesForSearchByName), std::end(NamesForSearchByName), matches);
}

SarvidSession& sarvidSession()
{
    static SarvidSession session;
    return session;
}

void SarvidSession::SetTransportFactory(TransportFactory factory) { transportFactory = std::move(factory); }

QString SarvidSession::BoundPath() const { return captureFilter ? captureFilter->node.path : QString(); }

bool SarvidSession::EnsureGraphBuilder()
{
    // The device layer needs no per-process set-up; the flag marks the open session.
    graphBuilder = true;
    return graphBuilder;
}

void SarvidSession::ReleaseSession()
{
    captureFilter.reset();
    graphBuilder = false;
}

// When the node cannot be opened nothing is bound, and the search goes on to the next one.
void SarvidSession::Bind(v4l2::DeviceSystem& system, const v4l2::CaptureNode& node)
{
    int error = 0;
    auto handle = system.open(node.path, error);
    if (!handle)
        return;
    // The handle moves into the bound camera before the transport is made, because the transport
    // may refer to it. Members are destroyed in reverse order, so the transport goes before the
    // handle.
    captureFilter.reset(new BoundCamera{node, std::move(handle), nullptr});
    // May stay null; the camera then still counts as bound, and reads and writes return 0 until it
    // is released.
    captureFilter->transport = OpenTransport(system, *captureFilter);
}

int SarvidSession::EnumerateCameras(Search search, int index, char* names)
{
    if (!EnsureGraphBuilder())
        return NoGraphBuilder;
    v4l2::DeviceSystem& system = v4l2::deviceSystem();
    const auto nodes = v4l2::enumerateCaptureNodes(system);
    if (nodes.empty())
        return NoVideoInputDevice;
    // Each search starts unbound, since a set captureFilter is what ends the loop below.
    captureFilter.reset();
    std::size_t written = 0;
    // Counts every capture node, not just supported cameras: with a webcam first and a supported
    // camera second, the camera has index 1.
    int counter = 0;
    for (const auto& node : nodes) {
        const QByteArray name = ListedName(node.friendlyName);
        switch (search) {
        case Search::ByName:
            if (IsCameraName(upperCased(name), false))
                Bind(system, node);
            break;
        case Search::ByIndex:
            if (IsCameraName(upperCased(name), true) && counter == index)
                Bind(system, node);
            break;
        case Search::List:
            // The caller's buffer must have room for all devices, as its size is not known here.
            // Two devices A and B give "A|B|"; each new name overwrites the previous terminator.
            if (names) {
                std::memcpy(names + written, name.constData(), std::size_t(name.size()));
                written += std::size_t(name.size());
                names[written++] = '|';
                names[written] = '\0';
            }
            break;
        }
        ++counter;
        if (captureFilter)
            return CameraBound;
    }
    // A listing ends here too, so NoCameraFound is its normal result when devices exist.
    ReleaseSession();
    return NoCameraFound;
}

int SarvidSession::ListDirectShowCameras(char* names)
{
    // Leaves an empty string when no device is found and the loop never runs.
    if (names)
        names[0] = '\0';
    return EnumerateCameras(Search::List, 0, names);
}

// The index counts only while nothing is bound. A later call with another index still goes to the
// bound camera until it is released.
bool SarvidSession::EnsureCamera(std::optional<int> deviceIndex)
{
    if (!captureFilter) {
        if (deviceIndex)
            EnumerateCameras(Search::ByIndex, *deviceIndex, nullptr);
        else
            EnumerateCameras(Search::ByName, 0, nullptr);
    }
    return captureFilter != nullptr;
}

std::unique_ptr<RegisterTransport> SarvidSession::OpenTransport(v4l2::DeviceSystem& system, BoundCamera& camera)
{
    if (transportFactory)
        return transportFactory(camera.node, *camera.handle, system);
    return openDefaultTransport(camera.node, *camera.handle, system);
}

// Releasing destroys the transport, so callers must be done with it by now. Other errors keep the
// camera bound and just return 0.
int SarvidSession::Finish(int error)
{
    if (IsDeviceGone(error))
        ReleaseSession();
    return error == 0 ? 1 : 0;
}

int SarvidSession::WriteToRegister(int address, int value, int size, int space, std::optional<int> deviceIndex)
{
    // The order matters: the transport may be looked at only once a camera is bound.
    if (!EnsureCamera(deviceIndex) || !captureFilter->transport)
        return 0;
    RequestBytes request = RegisterRequest::write(address, value, size, space).bytes();
    return Finish(captureFilter->transport->set(request));
}

int SarvidSession::ReadFromRegister(int address, int* value, int size, int space, std::optional<int> deviceIndex)
{
    // The pointer is tested first, so a null one starts no search.
    if (!value || !EnsureCamera(deviceIndex) || !captureFilter->transport)
        return 0;
    RequestBytes request = RegisterRequest::read(address, size, space).bytes();
    // The caller's value is overwritten even on failure; if the block came back unchanged, it
    // becomes 0.
    const int error = captureFilter->transport->get(request);
    *value = int(RegisterRequest::valueOf(request));
    return Finish(error);
}

// Succeeds with nothing bound as well, so repeated calls do no harm.
int SarvidSession::ReleaseCamera()
{
    ReleaseSession();
    return 1;
}

}  // namespace corvala::camreg
