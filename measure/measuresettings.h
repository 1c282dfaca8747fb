#pragma once
// The measuring window's settings as they are read at start: section [Flex]
// of Flex.ini and the registry values under the program's settings key.

#include <QString>

namespace corvala {
class IniFile;
}

// [Flex], read by InitMainWindow.
struct FlexWindowSettings {
    int Color = 4;           // `Color` -> gActPlateType.Color
    bool ColorStored = false;  // `Color` holds a value (stored at every shutdown)
    int DeviceIndex = 10000; // `Drvindex`
    int BrightBase = 10;     // `BRBASE`
    bool IsVfW = false;      // `Is_VfW` = 1
    bool AutoBrightness = false;  // `AUTOBRIGHNESS` = 1
    bool InvWeight = false;  // `INVWEIGHT` = 1
    QString Camera;          // `Camera`, trimmed
};
FlexWindowSettings ReadFlexWindowSettings(const corvala::IniFile& flexIni);

// [Flex] `Pixelperinch334` (default 0) and `Linelength` (default 1000).
struct FlexMeasData {
    int Ppi = 0;
    int LineLength = 1000;
};
FlexMeasData ReadFlexMeasData(const corvala::IniFile& flexIni);
// [Flex] `Method`, the plate-type row applied at start (default 1).
int ReadPlateTypeMethod(const corvala::IniFile& flexIni);
// [Flex] `Manrange` (default 120), `SHOWPPI` (default 0), `ImgFormat` (default 10000).
int ReadManualRange(const corvala::IniFile& flexIni);
bool ReadShowPpi(const corvala::IniFile& flexIni);
int ReadImgFormat(const corvala::IniFile& flexIni);

// The registry values the measuring window reads at start.
struct StartRegistryValues {
    bool SaveImg = false;     // `SaveImg` = "1"
    bool View0 = false;       // `View0` = "1"
    bool View1 = false;       // `View1` = "1"
    bool Expert = false;      // `Expert` = "1"
    bool DontAsk = false;     // `DontAsk` = "TRUE"
    QString DeviceSerial;     // `Deviceserial`
    QString User;             // `User`
};
StartRegistryValues ReadStartRegistryValues();

// Writes `Expert` (1 or 0).
void WriteExpertMode(bool on);
