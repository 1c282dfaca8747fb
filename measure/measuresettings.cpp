/*
 * Reads the measuring window's start settings from an ini section and the registry into plain
 * structs, and writes the expert switch back. Each ini read names its own default, which stands in
 * for an absent key.
 */
#include "measure/measuresettings.h"

#include "app/qavdata_registry.h"
#include "platform/inifile.h"

namespace {
const QString kFlex = QStringLiteral("Flex");
// The camera's name is read through a buffer of 30 characters.
constexpr int kCameraBuffer = 30;

// Only the number 1 counts as on: an absent key gives 0 and so false, and a stored 2 is false as
// well.
bool isOne(const corvala::IniFile& ini, const char* key)
{
    return ini.readInteger(kFlex, QString::fromLatin1(key), 0) == 1;
}
}  // namespace

FlexWindowSettings ReadFlexWindowSettings(const corvala::IniFile& ini)
{
    FlexWindowSettings s;
    s.Color = ini.readInteger(kFlex, QStringLiteral("Color"), 4);
    // The number alone cannot tell an absent key from a stored 4, since both give 4, so the text
    // is read too.
    s.ColorStored = !ini.readString(kFlex, QStringLiteral("Color"), QString()).trimmed().isEmpty();
    s.DeviceIndex = ini.readInteger(kFlex, QStringLiteral("Drvindex"), 10000);
    s.BrightBase = ini.readInteger(kFlex, QStringLiteral("BRBASE"), 10);
    s.IsVfW = isOne(ini, "Is_VfW");
    s.AutoBrightness = isOne(ini, "AUTOBRIGHNESS");
    s.InvWeight = isOne(ini, "INVWEIGHT");
    s.Camera = ini.readString(kFlex, QStringLiteral("Camera"), QString(), kCameraBuffer).trimmed();
    return s;
}

FlexMeasData ReadFlexMeasData(const corvala::IniFile& ini)
{
    // The order must follow the fields of FlexMeasData: resolution first, then line length.
    return {ini.readInteger(kFlex, QStringLiteral("Pixelperinch334"), 0),
            ini.readInteger(kFlex, QStringLiteral("Linelength"), 1000)};
}

int ReadPlateTypeMethod(const corvala::IniFile& ini)
{
    return ini.readInteger(kFlex, QStringLiteral("Method"), 1);
}

int ReadManualRange(const corvala::IniFile& ini)
{
    return ini.readInteger(kFlex, QStringLiteral("Manrange"), 120);
}

bool ReadShowPpi(const corvala::IniFile& ini)
{
    // Unlike the switches read through isOne, a stored 2 or -1 also counts as on.
    return ini.readInteger(kFlex, QStringLiteral("SHOWPPI"), 0) != 0;
}

int ReadImgFormat(const corvala::IniFile& ini)
{
    return ini.readInteger(kFlex, QStringLiteral("ImgFormat"), 10000);
}

StartRegistryValues ReadStartRegistryValues()
{
    auto isOneText = [](const char* name) { return RegSettingText(QString::fromLatin1(name)) == QLatin1String("1"); };
    StartRegistryValues r;
    r.SaveImg = isOneText("SaveImg");
    r.View0 = isOneText("View0");
    r.View1 = isOneText("View1");
    r.Expert = isOneText("Expert");
    // This switch is stored as a word, and the comparison is case-sensitive: "1" or "true" leaves
    // it off.
    r.DontAsk = RegSettingText(QStringLiteral("DontAsk")) == QLatin1String("TRUE");
    r.DeviceSerial = RegSettingText(QStringLiteral("Deviceserial"));
    r.User = RegSettingText(QStringLiteral("User"));
    return r;
}

void WriteExpertMode(bool on)
{
    // The value is written as text because ReadStartRegistryValues compares it with the text "1".
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("Expert"), on ? QStringLiteral("1") : QStringLiteral("0"),
                  RegBinaryText);
}
