/*
 * Settles the camera name, the capture device and the video format from plain values, without
 * opening a device. A stored setting is kept while it still fits; otherwise a replacement is
 * returned with a flag that tells the caller to store it.
 */
#include "measure/camerastart.h"

#include "capture/capturedevices.h"

namespace {
bool HasSize(const QString& text, const char* width, const char* height)
{
    return text.contains(QLatin1String(width)) && text.contains(QLatin1String(height));
}
}  // namespace

QString CameraNameForSerial(const QString& deviceSerial)
{
    bool isNumber = false;
    const long long serial = deviceSerial.trimmed().toLongLong(&isNumber);
    if (!isNumber || serial >= 1000)
        return QStringLiteral("QM150 Camera");
    // The limits are tested in rising order, each excluding its own number: 599 is still a ToUcam,
    // 600 already an SPC 600NC and 800 an SPC 650NC.
    if (serial < 600)
        return QStringLiteral("Philips ToUcam");
    if (serial < 800)
        return QStringLiteral("Philips SPC 600NC");
    return QStringLiteral("Philips SPC 650NC");
}

int FindCaptureDevice(const QStringList& devices, const QString& camera)
{
    int found = 0;
    if (devices.size() > 1) {
        for (int i = 0; i < devices.size(); ++i) {
            // The search does not stop at a match, so with matches at 0 and 2 the result is 2.
            if (devices[i].contains(camera))
                found = i;
        }
    }
    return found;
}

CaptureDeviceChoice ChooseCaptureDevice(const QStringList& devices, int storedIndex, const QString& camera)
{
    if (storedIndex >= 0 && storedIndex < devices.size() && devices[storedIndex].contains(camera))
        return {storedIndex, camera, false};
    const int index = FindCaptureDevice(devices, camera);
    // With an empty list value() gives an empty name instead of reading past the end.
    return {index, devices.value(index), true};
}

bool IsUsableImgFormat(int index, const QStringList& formatTexts, const std::vector<TVideoMode>& modes,
                       const TVideoMode& current)
{
    if (index < 0 || index >= formatTexts.size() || std::size_t(index) >= modes.size())
        return false;
    const QString& text = formatTexts[index];
    if (!HasSize(text, "640", "480") && !HasSize(text, "1280", "1024"))
        return false;
    return SameVideoMode(modes[std::size_t(index)], current);
}

ImgFormatChoice ChooseImgFormat(int stored, bool storedUsable, int chooserDefault)
{
    // A negative default means the chooser offers none, and format 1 is taken.
    const int fallback = chooserDefault < 0 ? 1 : chooserDefault;
    if (stored != kImgFormatUnset && storedUsable)
        return {stored, false};
    return {fallback, true};
}
