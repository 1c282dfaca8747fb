/*
 * Translates between the forms a plate type takes: ini text, a row of PlateTypeTable, a combo
 * index and the live settings record. Custom types are written into the table's own rows, so
 * LoadCustomPlateNames has to run before a custom row is applied, or the row's earlier contents
 * count. Combo and table number the types differently because the combo holds separators, so the
 * two index functions and the item layout must change together.
 */
#include "measure/platetype.h"

#include "analysis/analysisrecords.h"
#include "platform/inifile.h"

using corvala::IniFile;
using corvala::LookupX;
using corvala::PlateTypeTable;

TPlateType gActPlateType;
int gPlateTypeComboIdx = 0;

namespace {
// Equals kFirstCustomItem + kCustomTypeCount - 1 (10 + 5 - 1) and has to follow when either
// changes.
constexpr int kLastComboIndex = 14;
// Flex.ini values are read through a buffer of 30 characters.
constexpr int kIniBuffer = 30;

QString customSection(int number)
{
    return QStringLiteral("Custom%1").arg(number);
}
}  // namespace

// Bits 8 to 14 are dropped. 0x80F3 sets criteria 0, 1, 4, 5, 6 and 7, clears 2 and 3 and turns
// Thresholding2 on.
void TakeCriteriaMask(TPlateType& type, std::uint16_t mask)
{
    for (int i = 0; i < 8; ++i)
        type.Criteria[size_t(i)] = (mask >> i) & 1u;
    type.Thresholding2 = (mask >> 15) & 1u;
}

std::uint8_t CriteriaBits(const TPlateType& type)
{
    std::uint8_t bits = 0;
    for (int i = 0; i < 8; ++i)
        if (type.Criteria[size_t(i)])
            bits |= std::uint8_t(1u << i);
    return bits;
}

QString GetSettingsId(const TPlateType& type)
{
    // In "41FF300" 4 is the colour, 1 the channel, FF the criteria and 3 the fuzzy position. Zero
    // padding keeps the criteria two digits wide: criteria 0 and 1 alone give "03".
    return QString::number(type.Color) + QString::number(type.Channel)
           + QStringLiteral("%1").arg(CriteriaBits(type), 2, 16, QLatin1Char('0')).toUpper()
           + QString::number(type.Fuzzy) + (type.Thresholding2 ? QStringLiteral("1") : QStringLiteral("0"))
           + QStringLiteral("0");
}

// Indices 2 and 9 are the gaps in the numbering: index 5 gives row 4, index 12 gives row 10.
int PlateTypeRowOfComboIndex(int comboIndex)
{
    if (comboIndex == 0 || comboIndex == 1)
        return comboIndex;
    if (comboIndex >= 3 && comboIndex <= 8)
        return comboIndex - 1;
    if (comboIndex >= kFirstCustomItem && comboIndex <= kLastComboIndex)
        return comboIndex - kFirstCustomItem + kFirstCustomRow;
    return -1;
}

int ComboIndexOfPlateTypeRow(int row)
{
    if (row == 0 || row == 1)
        return row;
    if (row >= 2 && row <= 7)
        return row + 1;
    if (row >= kFirstCustomRow && row < kFirstCustomRow + kCustomTypeCount)
        return row + 2;
    return 0;
}

int StepPastSeparator(int itemIndex, int previousComboIndex, const QStringList& items)
{
    if (itemIndex < 0 || itemIndex >= items.size() || items[itemIndex] != kPlateTypeSeparator)
        return itemIndex;
    // From item 3 a pick of separator 2 lands on 1; from item 1 it lands on 3.
    if (itemIndex < previousComboIndex)
        return itemIndex - 1;
    int index = itemIndex + 1;
    if (index > items.size() - 1)
        index = int(items.size()) - 1;
    if (index > 0 && items[index].isEmpty())
        index = 1;
    return index;
}

// Positions 0 and 6 start from the current criteria, so going straight from 0 to 6 leaves 0 to 3
// cleared. A position between them brings the row's mask back and drops changes made by hand.
std::array<bool, 8> CriteriaForFuzzy(int position, const std::array<bool, 8>& criteria, std::uint16_t rowMask)
{
    std::array<bool, 8> result = criteria;
    if (position == 0) {
        for (int i = 0; i <= 5; ++i)
            result[size_t(i)] = false;
    } else if (position == 6) {
        result[4] = false;
        result[5] = false;
    } else {
        for (int i = 0; i < 8; ++i)
            result[size_t(i)] = (rowMask >> i) & 1u;
    }
    return result;
}

std::uint16_t ParseCriteriaMask(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Parsed in 64 bits so that too large a number is noticed and not wrapped: "65536" gives
    // 0xFFFF, not 0. Empty text fails the conversion and ends there too.
    const qlonglong value = trimmed.startsWith(QLatin1Char('$')) ? trimmed.mid(1).toLongLong(&ok, 16)
                                                                  : trimmed.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFF)
        return 0xFFFF;
    return std::uint16_t(value);
}

void LoadCustomPlateNames(const IniFile& flexIni)
{
    for (int n = 1; n <= kCustomTypeCount; ++n) {
        const QString section = customSection(n);
        // Section numbers start at 1: Custom1 fills row 8, Custom5 row 12.
        corvala::TPlatetype& row = PlateTypeTable[size_t(kFirstCustomRow - 1 + n)];
        row.Name = flexIni.readString(section, QStringLiteral("Name"), section, kIniBuffer);
        row.Algorithmus = ParseCriteriaMask(
            flexIni.readString(section, QStringLiteral("Algorithmus"), QStringLiteral("$FFFF"), kIniBuffer));
        bool ok = false;
        const int colour =
            flexIni.readString(section, QStringLiteral("Color"), QStringLiteral("4"), kIniBuffer).trimmed().toInt(&ok);
        row.Color = ok && colour >= 0 && colour <= kAutoColor ? colour : kAutoColor;
    }
}

QStringList CustomPlateItemNames(const IniFile& flexIni)
{
    QStringList names;
    for (int n = 1; n <= kCustomTypeCount; ++n) {
        const QString section = QStringLiteral("CUSTOM%1").arg(n);
        // An empty name stays in the list, because position n - 1 is what ties a name to type n.
        names << flexIni.readString(section, QStringLiteral("NAME"), section, kIniBuffer);
    }
    return names;
}

void SetCustomPlateItem(QStringList& items, int number, const QString& name)
{
    // With 10 items and number 3 the target is 12: three separators are appended, then the last is
    // replaced by the name.
    const int target = number + 9;
    while (items.size() <= target)
        items << kPlateTypeSeparator;
    items[target] = name;
}

QStringList WithCustomPlateItems(QStringList items, const QStringList& customNames)
{
    // The old custom items go first, so a type that no longer exists disappears. Gaps keep their
    // separators, so an item's index still leads to its own row.
    while (items.size() > kFirstCustomItem)
        items.removeLast();
    for (int n = 1; n <= customNames.size(); ++n)
        if (!customNames[n - 1].isEmpty())
            SetCustomPlateItem(items, n, customNames[n - 1]);
    return items;
}

std::array<double, 25> ReadLookupTable(const IniFile& lookupIni, const QString& section,
                                       QList<RefusedEntry>* refused)
{
    constexpr double kTenthsPerCent = 10;
    std::array<double, 25> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        // For an x of 5 the key is "LookUp_50", and the text "62" gives 6.2.
        const QString key = QStringLiteral("LookUp_") + QString::number(LookupX[i]) + QLatin1Char('0');
        // Set before reading, so a missing and a refused entry both keep x; a missing one is not
        // reported.
        table[i] = LookupX[i];
        const QString text = lookupIni.readString(section, key, QString()).trimmed();
        if (text.isEmpty())
            continue;
        // A point that is no tone value is left out: the table corrects
        // nothing there.
        if (const std::optional<double> tenths = FileToneValue(text, kTenthsPerCent))
            table[i] = *tenths / kTenthsPerCent;
        else if (refused)
            refused->append({lookupIni.path(), section, key});
    }
    return table;
}
