#pragma once
// The user plate types as the plate-type dialog edits them: one section
// Custom1 .. Custom5 of Flex.ini per grid row 0 .. 4, the rules for their
// names, and which rows adding and removing a type touch. Plain rules; the
// dialog calls them.

#include "measure/platetype.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace corvala {
class IniFile;
}

// Names are cut to this many characters before they are stored.
constexpr int kCustomNameLength = 30;

// What an emptied or new type shows and stores: Auto, every criterion, the
// middle of the track bar, no second thresholding.
TPlateType DefaultCustomTypeSettings();

// Section "Custom" + (row + 1): `Fuzzy` (default 3), `Algorithmus` (default
// 65535) and `Color` (default 4). Values the controls cannot show read as
// the defaults (colour) or the nearest end of the track bar (fuzzy).
TPlateType ReadCustomType(const corvala::IniFile& flexIni, int row);

// Writes `Name`, `Algorithmus` (the criteria mask, bit 15 the second
// thresholding, as a decimal text), `Color` (only when one is chosen, 0..4)
// and `Fuzzy` into section "Custom" + (row + 1). False when the file refused
// a value (IniFile::lastWriteError tells why).
bool WriteCustomType(corvala::IniFile& flexIni, int row, const QString& name, const TPlateType& settings);

// The criteria mask as the sections store it.
std::uint16_t StoredCriteriaMask(const TPlateType& settings);

// False when a row other than `row` holds the same name, compared without
// regard to case.
bool IsNameUnique(const QStringList& names, int row, const QString& name);
// Appends " 1", " 2" ... to the text built so far until no other row holds
// the name ("Plate" -> "Plate 1" -> "Plate 1 2").
QString MakeNameUnique(const QStringList& names, int row, QString name);

// The first row whose name is empty (-1 when all five are taken).
int FirstEmptyRow(const QStringList& names);
// The last row whose name is empty, or 4 when no row is empty: removing
// moves the types below the removed one up to it and empties it.
int LastEmptyRow(const QStringList& names);
