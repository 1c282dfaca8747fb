#pragma once
// How the grids compare two cell texts when a column is sorted. Kept apart
// from the grid widget so the rules run (and are tested) without widgets.

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace corvala {

enum class GridSortStyle {
    Automatic,  // numbers as numbers, dates as dates, anything else as text
    Text,
    Numeric,
    Date,       // "dd.mm.yyyy" or the locale's short date
    Time,       // "hh:nn" or "hh:nn:ss"
    Custom,     // the column's own comparison
};

// <0, 0, >0 like strcmp.
using GridCellComparison = std::function<int(const QString&, const QString&)>;

// The number a cell shows: the locale's decimal separator or a point, blanks
// trimmed; nothing for an empty or unparsable text.
std::optional<double> gridCellNumber(const QString& text, const QLocale& locale = QLocale());
// A date as yyyymmdd; nothing when the text is no valid date.
std::optional<int> gridCellDateKey(const QString& text, const QLocale& locale = QLocale());
// A time of day in seconds; nothing when the text is no valid time.
std::optional<int> gridCellTimeKey(const QString& text);

// Compares two cells of one column. A text that the style cannot read sorts
// before every readable one (and ties with other unreadable texts), so a
// column with a few bad cells still sorts the rest correctly. Custom uses
// `custom`; without one it keeps the order (all equal).
int compareGridCells(GridSortStyle style, const QString& a, const QString& b,
                     const GridCellComparison& custom = {}, const QLocale& locale = QLocale());

}  // namespace corvala
