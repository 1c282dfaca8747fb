/*
 * Turns plain values into the chooser's decisions: a code page and a Windows language id into a
 * language number and a charset, that number into the dialog's captions, and the typed text into a
 * serial number and then an installer name. windowsLanguageId supplies the id that chooseLanguage
 * takes, and the language chosen there is the key for chooserTexts. An id or locale the tables do
 * not know is no error: the choice then rests on the code page, and in the end on English. No
 * state is kept but constant tables.
 */
#include "setup/driverchoice.h"

#include <array>
#include <map>
#include <utility>

namespace corvala::setup {

namespace {

// These numbers leave this unit as the plain int in LanguageChoice and come back as the argument
// of chooserTexts, so both sides must keep the same numbering.
constexpr int kEnglish = 1;
constexpr int kGerman = 2;
constexpr int kSpanish = 3;
constexpr int kFrench = 4;
constexpr int kItalian = 5;
constexpr int kRussian = 6;
constexpr int kChinese = 7;
constexpr int kJapanese = 8;

// A language id is the primary language in its low ten bits and the
// sublanguage (the territory) above them.
constexpr int primaryLanguage(std::uint16_t id) { return id & 0x3FF; }
// Austrian German, 0x0C07, splits into primary language 0x07 and sublanguage 3.
constexpr int subLanguage(std::uint16_t id) { return id >> 10; }

struct LanguageIdRange {
    int primary;
    // Inclusive. Sublanguage 0, as in the bare id 0x0007, matches no range.
    int lastSub;  // sublanguages 1..lastSub choose the language
    int language;
};

// German 0x0407..0x1407, Spanish 0x040A..0x540A, French 0x040C..0x180C,
// Italian 0x0410..0x0810.
constexpr std::array<LanguageIdRange, 4> kLanguageIdRanges{{
    {0x07, 5, kGerman},
    {0x0A, 21, kSpanish},
    {0x0C, 6, kFrench},
    {0x10, 2, kItalian},
}};

// Both parts of the id must fit one row. 0x0C07 has primary 0x07 and sublanguage 3, within 1..5,
// and gives German; 0x200C has primary 0x0C but sublanguage 8, beyond French's 6, and gives
// nothing, although languageIds lists it.
std::optional<int> languageForId(std::uint16_t id)
{
    for (const LanguageIdRange& range : kLanguageIdRanges) {
        if (primaryLanguage(id) == range.primary && subLanguage(id) >= 1 && subLanguage(id) <= range.lastSub)
            return range.language;
    }
    return std::nullopt;
}

using LocaleKey = std::pair<QLocale::Language, QLocale::Territory>;

// The map is built on the first call and shared from then on, so callers may keep the reference.
// It covers more ids than kLanguageIdRanges accepts: a listed locale does not by itself get its
// own language in the dialog.
const std::map<LocaleKey, std::uint16_t>& languageIds()
{
    static const std::map<LocaleKey, std::uint16_t> ids{
        {{QLocale::German, QLocale::Germany}, 0x0407},
        {{QLocale::German, QLocale::Switzerland}, 0x0807},
        {{QLocale::German, QLocale::Austria}, 0x0C07},
        {{QLocale::German, QLocale::Luxembourg}, 0x1007},
        {{QLocale::German, QLocale::Liechtenstein}, 0x1407},
        {{QLocale::Spanish, QLocale::Spain}, 0x0C0A},
        {{QLocale::Spanish, QLocale::Mexico}, 0x080A},
        {{QLocale::Spanish, QLocale::Guatemala}, 0x100A},
        {{QLocale::Spanish, QLocale::CostaRica}, 0x140A},
        {{QLocale::Spanish, QLocale::Panama}, 0x180A},
        {{QLocale::Spanish, QLocale::DominicanRepublic}, 0x1C0A},
        {{QLocale::Spanish, QLocale::Venezuela}, 0x200A},
        {{QLocale::Spanish, QLocale::Colombia}, 0x240A},
        {{QLocale::Spanish, QLocale::Peru}, 0x280A},
        {{QLocale::Spanish, QLocale::Argentina}, 0x2C0A},
        {{QLocale::Spanish, QLocale::Ecuador}, 0x300A},
        {{QLocale::Spanish, QLocale::Chile}, 0x340A},
        {{QLocale::Spanish, QLocale::Uruguay}, 0x380A},
        {{QLocale::Spanish, QLocale::Paraguay}, 0x3C0A},
        {{QLocale::Spanish, QLocale::Bolivia}, 0x400A},
        {{QLocale::Spanish, QLocale::ElSalvador}, 0x440A},
        {{QLocale::Spanish, QLocale::Honduras}, 0x480A},
        {{QLocale::Spanish, QLocale::Nicaragua}, 0x4C0A},
        {{QLocale::Spanish, QLocale::PuertoRico}, 0x500A},
        {{QLocale::Spanish, QLocale::UnitedStates}, 0x540A},
        {{QLocale::Spanish, QLocale::LatinAmerica}, 0x580A},
        {{QLocale::Spanish, QLocale::Cuba}, 0x5C0A},
        {{QLocale::French, QLocale::France}, 0x040C},
        {{QLocale::French, QLocale::Belgium}, 0x080C},
        {{QLocale::French, QLocale::Canada}, 0x0C0C},
        {{QLocale::French, QLocale::Switzerland}, 0x100C},
        {{QLocale::French, QLocale::Luxembourg}, 0x140C},
        {{QLocale::French, QLocale::Monaco}, 0x180C},
        {{QLocale::French, QLocale::Reunion}, 0x200C},
        {{QLocale::French, QLocale::CongoKinshasa}, 0x240C},
        {{QLocale::French, QLocale::Senegal}, 0x280C},
        {{QLocale::French, QLocale::Cameroon}, 0x2C0C},
        {{QLocale::French, QLocale::IvoryCoast}, 0x300C},
        {{QLocale::French, QLocale::Mali}, 0x340C},
        {{QLocale::French, QLocale::Morocco}, 0x380C},
        {{QLocale::French, QLocale::Haiti}, 0x3C0C},
        {{QLocale::Italian, QLocale::Italy}, 0x0410},
        {{QLocale::Italian, QLocale::Switzerland}, 0x0810},
        {{QLocale::English, QLocale::UnitedStates}, 0x0409},
        {{QLocale::English, QLocale::UnitedKingdom}, 0x0809},
        {{QLocale::Russian, QLocale::Russia}, 0x0419},
        {{QLocale::Chinese, QLocale::China}, 0x0804},
        {{QLocale::Japanese, QLocale::Japan}, 0x0411},
    };
    return ids;
}

}  // namespace

// Russian, Chinese and Japanese are reached by code page alone, since languageForId has no rows
// for them: id 0x0419 with code page 1252 stays English. The two inputs can also disagree: code
// page 1251 with id 0x0407 gives German captions together with the Russian charset.
LanguageChoice chooseLanguage(int codePage, std::uint16_t languageId)
{
    LanguageChoice choice{kEnglish, kDefaultCharset};
    switch (codePage) {
    case 932:
        choice = {kJapanese, kShiftJisCharset};
        break;
    case 936:
        choice = {kChinese, kGb2312Charset};
        break;
    case 1251:
        choice = {kRussian, kRussianCharset};
        break;
    default:
        break;
    }
    // Has to follow the switch, whose cases assign the whole choice and would otherwise overwrite
    // the language found by id.
    if (const std::optional<int> byId = languageForId(languageId))
        choice.language = *byId;
    return choice;
}

std::uint16_t windowsLanguageId(const QLocale& locale)
{
    // Language and territory must both match. German in Belgium is not listed and yields 0x1000,
    // whose primary language is 0, so chooseLanguage then goes by the code page alone.
    const auto found = languageIds().find({locale.language(), locale.territory()});
    return found == languageIds().end() ? kUnspecifiedLanguageId : found->second;
}

// The texts fill ChooserTexts by position: caption, hint, OK, Cancel. A number outside the known
// languages gets the English texts.
ChooserTexts chooserTexts(int language)
{
    switch (language) {
    case kGerman:
        return {QStringLiteral("Seriennummer"), QStringLiteral("Bitte auf der Rückseite des Mardel Gerätes nachschauen"),
                QStringLiteral("OK"), QStringLiteral("Abbrechen")};
    case kSpanish:
        return {QStringLiteral("Número de serie"), QStringLiteral("Vea por favor detrás del dispositivo Mardel!"),
                QStringLiteral("OK"), QStringLiteral("Cancelar")};
    case kFrench:
        return {QStringLiteral("Numéro de série"), QStringLiteral("Svp, voir au dos de l'instrument Mardel !"),
                QStringLiteral("OK"), QStringLiteral("Supprimer")};
    case kItalian:
        return {QStringLiteral("Numero di Serie"), QStringLiteral("Prego vedere sul retro dello strumento Mardel!"),
                QStringLiteral("OK"), QStringLiteral("Cancella")};
    case kRussian:
        return {QStringLiteral("Серийный номер"), QStringLiteral("Номер на обратной стороне Mardel!"),
                QStringLiteral("OK"), QStringLiteral("Отмена")};
    case kChinese:
        return {QStringLiteral("系列号"), QStringLiteral("请查看Mardel设备的背面"), QStringLiteral("确定"),
                QStringLiteral("取消")};
    case kJapanese:
        return {QStringLiteral("シリアル番号"), QStringLiteral("Mardelの後ろを見てください！"), QStringLiteral("OK"),
                QStringLiteral("キャンセル")};
    default:
        return {QStringLiteral("Serial Number"), QStringLiteral("Please see on back of Mardel device!"),
                QStringLiteral("OK"), QStringLiteral("Cancel")};
    }
}

// Blanks around the number and leading zeros do no harm: " 00650 " gives 650. Nine digits make at
// most 999999999, which fits an int, so toInt cannot overflow here.
std::optional<int> readSerialNumber(const QString& text)
{
    const QString digits = text.trimmed();
    // The entry holds at most five digits; the bound only keeps the number in range.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    // Compares with '0' to '9' because QChar's own digit test would also accept the digits of
    // other scripts. A sign or a blank inside the number is refused too.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return digits.toInt();
}

// Each test relies on the returns before it, so the limits must stay in ascending order. A limit
// belongs to the upper range: 599 is the oldest camera, 600 to 799 the SPC600, 800 to 999 the
// SPC650, and from 1000 on the QM130 launcher.
QString installerForSerial(int serial, bool windowsXp)
{
    if (serial < 600)
        return windowsXp ? QString() : kOldCameraInstaller;
    if (serial < 800)
        return kSpc600Installer;
    if (serial < 1000)
        return kSpc650Installer;
    return kQm130Launcher;
}

}  // namespace corvala::setup
