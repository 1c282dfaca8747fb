#pragma once
// The QM150 camera's register programming: exposure, the values of
// registers 0 to 2 and the camera's automatic mode, written one register at
// a time through WriteToRegister2 of libSarvid.so, with message-handling
// waits where the camera needs time.

#include <cstdint>
#include <functional>

// Register space 0x88 (the sensor bridge); every other register is in space 0.
constexpr int CamBridgeSpace = 0x88;

// The measuring window's AutoBrightness flag, as these routines read it:
// while it answers true the camera runs in its automatic mode. The
// measuring window installs its query; until then the flag reads clear.
void SetCamAutoBrightnessQuery(std::function<bool()> query);
bool CamAutoBrightness();

void CamSetExposure(int DeviceIndex, int Exposure);
void CamInit(int DeviceIndex, int Exposure, int Register0, int Register1, int Register2);
void CamSetManual(int DeviceIndex, int Exposure, int Register0, int Register1, int Register2);

// Waits while the program's events are handled (timers, painting, input).
// A request to quit the program or to close a window ends the wait at once
// and goes on to be handled as usual.
void DelayWithMessages(std::uint32_t Milliseconds);
