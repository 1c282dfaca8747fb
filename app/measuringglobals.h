#pragma once
// The globals declared with the measuring window that other folders read or
// write too (the results table, the curve and target windows, the settings
// dialog, the frame). The measuring window sets them at start.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The device name stored with results: "Mardel 334".
extern QString gsDeviceName;
// The device serial number (registry `Deviceserial`, the settings dialog).
extern QString gsDeviceSerial;
// The picture folder: "Img" below the program folder, with a trailing separator.
extern QString gsImgDir;
// Curve and job ids of the curve lists (curve-select dialog, curve windows).
extern QStringList gslJobId;
extern QStringList gslCurveId;
// When the last analysis was made and its plate-type row.
extern QDateTime gMeasTime;
extern int gMeasPlateType;
// The screen ruling text of the last result (ruling stepping, alternative result).
extern QString gsLines;
// Curve mode: written only by the measuring window's `SetCurveMode`.
extern bool gCurveMode;
// The results grid's column visibility, entries 0 to 15.
extern std::array<bool, 16> gColumnVis;
// The registry's `DontAsk` = "TRUE".
extern bool gDontAsk;
// The last distance of the picture tools and the last line width (0 after a new measurement).
extern double gLastDistance;
extern double gLastLineWidth;
// The combo index of the plate type that target mode restores.
extern int gSavedPlateType;
// The plate-type list index the frame's target command saved when it was
// last used (0 before any use); the result search steps past separators by it.
extern int gTargetCmdPlateType;
