#pragma once
// The rules of the camera start that need no device: which camera name is
// looked for, which device of the list is taken, and whether the stored
// video format is kept. The measuring window applies them to its capture
// control (frmmain_camera.cpp).

#include "capture/capturetypes.h"

#include <QString>
#include <QStringList>

#include <vector>

// The camera name looked for while [Flex] `Camera` is empty, by the device
// serial number: the device's camera model changed at serial numbers 600,
// 800 and 1000. A serial that is no whole number means the QM150 camera.
QString CameraNameForSerial(const QString& deviceSerial);

// The index of the last device whose name contains `camera`; 0 when none
// does or when the list holds fewer than two devices.
int FindCaptureDevice(const QStringList& devices, const QString& camera);

// The device the camera start takes: the stored index while it still names
// a device that contains the camera name, else the one found by name (whose
// full name then becomes the camera name).
struct CaptureDeviceChoice {
    int index = 0;
    QString camera;
    bool searched = false;  // the stored index was not kept: store both
};
CaptureDeviceChoice ChooseCaptureDevice(const QStringList& devices, int storedIndex, const QString& camera);

// A stored format index is usable when it names an item of the chooser's
// list that is a 640 x 480 or 1280 x 1024 format and that mode is the one
// the capture control runs.
bool IsUsableImgFormat(int index, const QStringList& formatTexts, const std::vector<TVideoMode>& modes,
                       const TVideoMode& current);

// The format index the camera start takes: the stored one when it is set
// and usable, else the chooser's default (then written back).
struct ImgFormatChoice {
    int format = -1;
    bool store = false;
};
inline constexpr int kImgFormatUnset = 10000;
ImgFormatChoice ChooseImgFormat(int stored, bool storedUsable, int chooserDefault);
