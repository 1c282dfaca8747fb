/*
 * Moves user plate types between their settings record and the sections of the ini file, and
 * applies the rules for their names and rows. Criteria and second thresholding share one stored
 * number, so reading and writing must agree on its bits. The name and row rules work on a plain
 * list of names, in which an empty name marks a free row.
 */
#include "measure/customplatetypes.h"

#include "platform/inifile.h"

#include <algorithm>

namespace {
constexpr int kMaxFuzzy = 6;
constexpr std::uint16_t kSecondThresholdingBit = 0x8000;

QString customSection(int row)
{
    // Rows count from 0 and sections from 1, so row 0 is "Custom1".
    return QStringLiteral("Custom%1").arg(row + 1);
}
}  // namespace

TPlateType DefaultCustomTypeSettings()
{
    TPlateType settings;
    settings.Color = kAutoColor;
    settings.Criteria.fill(true);
    settings.Fuzzy = 3;
    settings.Thresholding2 = false;
    return settings;
}

TPlateType ReadCustomType(const corvala::IniFile& flexIni, int row)
{
    const QString section = customSection(row);
    TPlateType settings;
    // A stored 9 reads as 6 and a stored -1 as 0.
    settings.Fuzzy = std::clamp(flexIni.readInteger(section, QStringLiteral("Fuzzy"), 3), 0, kMaxFuzzy);
    TakeCriteriaMask(settings,
                     ParseCriteriaMask(flexIni.readString(section, QStringLiteral("Algorithmus"),
                                                          QStringLiteral("65535"))));
    const int colour = flexIni.readInteger(section, QStringLiteral("Color"), kAutoColor);
    // A colour out of range becomes Auto, not the nearest valid one, since colours have no order
    // to round by.
    settings.Color = colour >= 0 && colour <= kAutoColor ? colour : kAutoColor;
    return settings;
}

std::uint16_t StoredCriteriaMask(const TPlateType& settings)
{
    // Criteria bits 0x000F with second thresholding give 0x800F, stored as 32783.
    return std::uint16_t(CriteriaBits(settings) | (settings.Thresholding2 ? kSecondThresholdingBit : 0u));
}

bool WriteCustomType(corvala::IniFile& flexIni, int row, const QString& name, const TPlateType& settings)
{
    const QString section = customSection(row);
    // The first refused value ends the store: the file refuses the others too.
    if (!flexIni.writeString(section, QStringLiteral("Name"), name)
        || !flexIni.writeString(section, QStringLiteral("Algorithmus"), QString::number(StoredCriteriaMask(settings))))
        return false;
    // A colour out of range is skipped without failing, and the section's `Color` entry is not
    // written.
    if (settings.Color >= 0 && settings.Color <= kAutoColor
        && !flexIni.writeInteger(section, QStringLiteral("Color"), settings.Color))
        return false;
    return flexIni.writeInteger(section, QStringLiteral("Fuzzy"), settings.Fuzzy);
}

bool IsNameUnique(const QStringList& names, int row, const QString& name)
{
    for (int r = 0; r < names.size(); ++r)
        if (r != row && names[r].compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString MakeNameUnique(const QStringList& names, int row, QString name)
{
    // Each round makes the name longer, so it ends up longer than every name in the list and the
    // loop stops.
    for (int k = 1; !IsNameUnique(names, row, name); ++k)
        name += QLatin1Char(' ') + QString::number(k);
    return name;
}

int FirstEmptyRow(const QStringList& names)
{
    // The list may be shorter or longer than the five types; rows beyond them are not looked at.
    for (int r = 0; r < std::min(int(names.size()), kCustomTypeCount); ++r)
        if (names[r].isEmpty())
            return r;
    return -1;
}

int LastEmptyRow(const QStringList& names)
{
    int last = kCustomTypeCount - 1;
    for (int r = 0; r < std::min(int(names.size()), kCustomTypeCount); ++r)
        if (names[r].isEmpty())
            last = r;
    return last;
}
