#pragma once
// What the driver chooser decides without a window: its language from the
// machine's settings, its texts, the serial number read from the entry, and
// the installer the serial number's range calls for.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvala::setup {

// Font charsets, kept as values only.
constexpr int kDefaultCharset = 1;
constexpr int kShiftJisCharset = 128;
constexpr int kGb2312Charset = 134;
constexpr int kRussianCharset = 204;

struct LanguageChoice {
    int language;  // 1 English .. 8 Japanese
    int charset;
};

// First by the ANSI code page, then by the system's default language id,
// which may change the language but never the charset.
LanguageChoice chooseLanguage(int codePage, std::uint16_t languageId);

// The Windows language id of a locale (German, Spanish, French and Italian
// by territory, a few others for their main territory); 0x1000, Windows'
// "custom, unspecified", for a locale Windows has no id for.
constexpr std::uint16_t kUnspecifiedLanguageId = 0x1000;
std::uint16_t windowsLanguageId(const QLocale& locale);

struct ChooserTexts {
    QString serial;  // lSerial
    QString info;    // lInfo
    QString ok;      // btnOK
    QString cancel;  // btnCancel
};
ChooserTexts chooserTexts(int language);

// The entry read as a whole decimal number; nothing when it is not one.
std::optional<int> readSerialNumber(const QString& text);

// Installers, by their file names in the program folder.
inline const QString kOldCameraInstaller = QStringLiteral("pcvc840k");
inline const QString kSpc600Installer = QStringLiteral("Philips SPC600NC");
inline const QString kSpc650Installer = QStringLiteral("Philips SPC650NC");
inline const QString kQm130Launcher = QStringLiteral("Install QM130 Drivers");

// The installer a serial number calls for; empty when none (the oldest
// camera's installer is not offered on Windows XP).
QString installerForSerial(int serial, bool windowsXp);

}  // namespace corvala::setup
