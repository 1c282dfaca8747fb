#pragma once
// Plate types: the current type's analysis settings (`gActPlateType`), the
// combo's item layout, the custom types of Flex.ini, the tone-correction
// tables of Lookup.ini and the settings code stored with each result. Plain
// rules over the analysis table `PlateTypeTable`; the measuring window and
// PlateTypeSwitch call them.

#include "app/tonevalues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace corvala {
class IniFile;
}

struct TPlateType {
    QString Name;  // never written
    int Color = 0;    // 0 Yellow (Blue), 1 Magenta (Green), 2 Cyan (Red), 3 Black (White), 4 Auto
    int Channel = 0;  // 0..3, the channel the analysis thresholds
    std::array<bool, 8> Criteria{};
    int Fuzzy = 0;    // 0 fuzzy .. 6 restrictive
    bool Thresholding2 = false;
};

extern TPlateType gActPlateType;
// The combo index last passed to SelectPlateType, whatever its value.
extern int gPlateTypeComboIdx;

constexpr int kAutoColor = 4;
constexpr int kFirstCustomRow = 8;
constexpr int kCustomTypeCount = 5;
constexpr int kFirstCustomItem = 10;
// The separator item of the plate-type combo (20 hyphens).
inline const QString kPlateTypeSeparator = QStringLiteral("--------------------");

// Criteria [i] <- bit i of the mask (i = 0..7), Thresholding2 <- bit 15.
void TakeCriteriaMask(TPlateType& type, std::uint16_t mask);
// Bits 0..7 of the criteria.
std::uint8_t CriteriaBits(const TPlateType& type);

// The settings code: Color, Channel, the criteria as two hex digits, Fuzzy,
// Thresholding2 as 1/0 and "0" ("41FF300").
QString GetSettingsId(const TPlateType& type);

// The table row a combo index applies (-1 for none: a separator or an index
// outside 0..14). Custom items 10..14 give rows 8..12.
int PlateTypeRowOfComboIndex(int comboIndex);
// The combo index that shows a row (any row outside 0..12 shows item 0).
int ComboIndexOfPlateTypeRow(int row);

// Where a pick of the separator moves the selection (the user moved up or
// down past it); `itemText(i)` gives the text of item i.
int StepPastSeparator(int itemIndex, int previousComboIndex, const QStringList& items);

// The criteria after the fuzzy track bar moved to `position`: 0 clears
// criteria 0 to 5, 6 clears 4 and 5, 1 to 5 take the plate-type row's mask.
std::array<bool, 8> CriteriaForFuzzy(int position, const std::array<bool, 8>& criteria, std::uint16_t rowMask);

// A criteria mask as Flex.ini writes it: decimal, or hexadecimal after "$".
// Text that is no number, or does not fit 16 bits, reads as 0xFFFF.
std::uint16_t ParseCriteriaMask(const QString& text);

// Rows 8..12 of PlateTypeTable from the sections Custom1..Custom5: name,
// criteria mask and colour (outside 0..4 becomes 4).
void LoadCustomPlateNames(const corvala::IniFile& flexIni);
// The combo names of the custom types 1..5 ("CUSTOM" + n when missing); an
// empty name means the type does not exist.
QStringList CustomPlateItemNames(const corvala::IniFile& flexIni);

// The combo's items rebuilt from index 10 on with the custom names: a name at
// index n + 9, separators filling the gaps.
QStringList WithCustomPlateItems(QStringList items, const QStringList& customNames);
// Puts `name` at index number + 9, appending separators up to it.
void SetCustomPlateItem(QStringList& items, int number, const QString& name);

// The 25 tone-correction values of a Lookup.ini section: "LookUp_" + x + "0",
// value / 10, default x (no correction). A value that is no number or lies
// outside 0..1000 is left out (x) and added to `refused`.
std::array<double, 25> ReadLookupTable(const corvala::IniFile& lookupIni, const QString& section,
                                       QList<RefusedEntry>* refused = nullptr);
