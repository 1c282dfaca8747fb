/*
 * Converts colours between QColor, the stored integer and the stored text. Both text directions
 * search the same table and pack or unpack through ColorToBgr and BgrToColor, so alpha plays no
 * part.
 */
#include "app/colornames.h"

#include <array>

namespace {
struct NamedColour {
    const char* name;
    std::uint32_t bgr;
};

// The framework's named colours; a colour with two names is written with the first.
constexpr std::array<NamedColour, 20> kNamedColours = {{
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},    {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},    {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},  {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};
}  // namespace

std::uint32_t ColorToBgr(const QColor& colour)
{
    const QRgb rgb = colour.rgb();
    // Red goes to the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    return std::uint32_t(qRed(rgb)) | std::uint32_t(qGreen(rgb)) << 8 | std::uint32_t(qBlue(rgb)) << 16;
}

QColor BgrToColor(std::uint32_t value)
{
    // The shift binds tighter than the mask, so each term takes one byte; bits above the third
    // byte are ignored.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

QString ColorToName(const QColor& colour)
{
    const std::uint32_t bgr = ColorToBgr(colour);
    for (const NamedColour& named : kNamedColours)
        if (named.bgr == bgr)
            return QString::fromLatin1(named.name);
    // Padded to eight digits, so 0x0080FF is written "$000080FF" and reads back through the
    // hexadecimal branch of NameToColor.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> NameToColor(const QString& name)
{
    const QString text = name.trimmed();
    for (const NamedColour& named : kNamedColours)
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return BgrToColor(named.bgr);
    bool ok = false;
    // "$FF" and "255" both give pure red. Empty text or trailing letters leave ok false and so
    // name no colour.
    const qlonglong value = text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    // Only plain colour values: the framework's system-colour values (high byte set) have no fixed RGB.
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return BgrToColor(std::uint32_t(value));
}
