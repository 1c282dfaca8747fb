/*
 * Holds the single definition of each shared global; gMeasTime starts as a null date-time until
 * something assigns it.
 */
#include "app/measuringglobals.h"

QString gsDeviceName;
QString gsDeviceSerial;
QString gsImgDir;
QStringList gslJobId;
QStringList gslCurveId;
QDateTime gMeasTime;
int gMeasPlateType = 0;
QString gsLines;
bool gCurveMode = false;
std::array<bool, 16> gColumnVis{};
bool gDontAsk = false;
double gLastDistance = 0.0;
double gLastLineWidth = 0.0;
int gTargetCmdPlateType = 0;
int gSavedPlateType = 0;
