/*
 * Checks the decisions behind the driver chooser as plain functions, without a window. A code page
 * and a Windows language id give the language number and the charset, a locale gives the language
 * id, and the language number selects the dialog's texts. The typed serial number is read into an
 * integer, whose range then names the installer to run. Most tests are tables that set values on
 * both sides of a limit.
 */
#include "setup/driverchoice.h"

#include <gtest/gtest.h>

using namespace corvala::setup;

// A Windows language id holds the language in its low ten bits and the regional variant above
// them: 0x1407 is German (0x07) with variant 5, the last one accepted, and 0x1807 with variant 6
// falls back to language 1. The charset follows the code page alone.
TEST(DriverChoice, LanguageAndCharsetFromCodePageThenLanguageId)
{
    struct Case {
        int codePage;
        std::uint16_t languageId;
        int language;
        int charset;
    } cases[] = {
        {1252, 0x0409, 1, kDefaultCharset},   // English
        {1252, 0x0407, 2, kDefaultCharset},   // German Windows: German texts, default charset
        {1251, 0x0419, 6, kRussianCharset},   // Russian Windows
        {936, 0x0804, 7, kGb2312Charset},
        {932, 0x0411, 8, kShiftJisCharset},
        {932, 0x0407, 2, kShiftJisCharset},   // the id changes the language, never the charset
        {1252, 0x1407, 2, kDefaultCharset},   // last German id
        {1252, 0x1807, 1, kDefaultCharset},   // beyond the German list
        {1252, 0x040A, 3, kDefaultCharset},   // Spanish, traditional sort
        {1252, 0x0C0A, 3, kDefaultCharset},
        {1252, 0x540A, 3, kDefaultCharset},   // last Spanish id
        {1252, 0x580A, 1, kDefaultCharset},   // beyond it
        {1252, 0x180C, 4, kDefaultCharset},   // last French id
        {1252, 0x1C0C, 1, kDefaultCharset},
        {1252, 0x0810, 5, kDefaultCharset},   // Italian, Switzerland
        {1252, 0x0C10, 1, kDefaultCharset},
        {1252, 0x000A, 1, kDefaultCharset},   // neutral sublanguage
        {1251, 0x1000, 6, kRussianCharset},   // an unspecified id keeps the code page's language
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = chooseLanguage(c.codePage, c.languageId);
        EXPECT_EQ(choice.language, c.language) << c.codePage << " " << std::hex << c.languageId;
        EXPECT_EQ(choice.charset, c.charset) << c.codePage << " " << std::hex << c.languageId;
    }
}

// A locale without an id of its own in the list gives kUnspecifiedLanguageId. An id can also lie
// beyond the accepted variants: es_419 gives 0x580A, which the test above maps to language 1.
TEST(DriverChoice, LanguageIdOfTheLocale)
{
    struct Case {
        const char* locale;
        std::uint16_t id;
    } cases[] = {
        {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_BE", kUnspecifiedLanguageId},
        {"es_ES", 0x0C0A}, {"es_US", 0x540A}, {"es_419", 0x580A}, {"fr_FR", 0x040C},
        {"fr_CA", 0x0C0C}, {"fr_CI", 0x300C}, {"it_IT", 0x0410}, {"it_CH", 0x0810},
        {"ru_RU", 0x0419}, {"pt_BR", kUnspecifiedLanguageId},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowsLanguageId(QLocale(QString::fromLatin1(c.locale))), c.id) << c.locale;
}

TEST(DriverChoice, TextsOfEachLanguage)
{
    EXPECT_EQ(chooserTexts(1).serial, "Serial Number");
    EXPECT_EQ(chooserTexts(2).info, "Bitte auf der Rückseite des Mardel Gerätes nachschauen");
    EXPECT_EQ(chooserTexts(4).cancel, "Supprimer");
    EXPECT_EQ(chooserTexts(6).serial, "Серийный номер");
    EXPECT_EQ(chooserTexts(7).ok, "确定");
    EXPECT_EQ(chooserTexts(8).cancel, "キャンセル");
    // The lines above spot-check some languages; this loop makes sure that none of the eight has
    // an empty text.
    for (int language = 1; language <= 8; ++language) {
        const ChooserTexts texts = chooserTexts(language);
        EXPECT_FALSE(texts.serial.isEmpty() || texts.info.isEmpty() || texts.ok.isEmpty() || texts.cancel.isEmpty())
            << language;
    }
}

// Spaces around the number and leading zeros are accepted; signs, hex, inner spaces and full-width
// digits are not. Unreadable text gives nullopt and not 0, because 0 is itself a valid serial
// number.
TEST(DriverChoice, SerialNumberIsAWholeDecimalNumberOrNothing)
{
    EXPECT_EQ(readSerialNumber("0"), 0);
    EXPECT_EQ(readSerialNumber("00042"), 42);
    EXPECT_EQ(readSerialNumber("99999"), 99999);
    EXPECT_EQ(readSerialNumber(" 1000 "), 1000);
    for (const char* text : {"", "   ", "12a", "-5", "+5", "$3E8", "1 2", "1.5", "１２"})
        EXPECT_EQ(readSerialNumber(QString::fromUtf8(text)), std::nullopt) << text;
}

// Each range is tested at its first and last number: up to 599, 600 to 799, 800 to 999, and from
// 1000 on. An empty name means that there is nothing to install.
TEST(DriverChoice, InstallerByTheSerialNumbersRange)
{
    struct Case {
        int serial;
        QString installer;
    } cases[] = {
        {0, kOldCameraInstaller},      {599, kOldCameraInstaller},   {600, kSpc600Installer},
        {799, kSpc600Installer},       {800, kSpc650Installer},      {999, kSpc650Installer},
        {1000, kQm130Launcher},        {99999, kQm130Launcher},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installerForSerial(c.serial, false), c.installer) << c.serial;
        // On Windows XP only the oldest camera's installer is left out.
        EXPECT_EQ(installerForSerial(c.serial, true), c.serial < 600 ? QString() : c.installer) << c.serial;
    }
}
