#pragma once
// Unit Qavdata: free routines every window uses (version text, registry values,
// text conventions of the database, SQL builders, list fillers).
//
// The text conventions are part of the stored data: every text written to the
// database goes through EscapeQuotes, every text read back through
// UnescapeQuotes, every number written through DecimalSepToDot.

#include "platform/programversion.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

namespace corvala {
class ChartWidget;
class GridAdapter;
}
class QComboBox;
class QObject;
class QDate;
class QListWidget;
class QSqlQuery;
class QWidget;

// The program's file version: kind 3 "major.minor.release", kind 4
// "major.minor.release.build", any other kind "major.minor"; empty when the
// program has no version.
QString ProgramVersionText(std::uint8_t kind);
QString ProgramVersionText(std::uint8_t kind, const corvala::FileVersion& version);

// The character that stands for an apostrophe in stored texts.
inline constexpr QChar kQuoteEscape = QChar(1);

// Every apostrophe becomes the character 1.
QString EscapeQuotes(const QString& text);
// Every character 1 becomes an apostrophe.
QString UnescapeQuotes(const QString& text);

// The locale's decimal separator (the one all number texts on screen use).
QString LocaleDecimalSeparator();
// Number text from the database to the screen: the first "." becomes the
// locale's separator; trimmed.
QString DotToDecimalSep(const QString& text);
// Number text from the screen to SQL: the first locale separator becomes ".".
QString DecimalSepToDot(const QString& text);

// The text as a search compares it: unchanged for Chinese and Japanese
// (language codes 7 and 8), else lower case.
QString SQLCaseText(const QString& text, int languageCode);

// The value a search text asks for exactly, or nothing when it is a pattern.
// A text enclosed in double quotes (a value picked from a list is put so)
// asks for what stands between them, quotes and all; any other text holding
// a double quote asks for itself without its quotes.
std::optional<QString> ExactSearchText(const QString& text);

// The condition comparing a column with an exact value: the column is lowered
// by SQLite and so is the bound value, so any stored name equals itself
// whatever characters it holds; column and value as they are when
// `keepCase` (the Chinese and Japanese code pages).
QString ExactTextCondition(const QString& column, bool keepCase);

// SQL with "?" placeholders and the values to bind to them, in order.
struct SqlWithValues {
    QString sql;
    QVariantList values;
};

// The WHERE condition built from the filled registry-backed edits placed
// directly on the container (their FieldName columns), joined with " and ";
// empty when no edit takes part. Typed texts are bound, never spliced in.
SqlWithValues BuildWhereClause(const QWidget* container, int languageCode);

// Dates are stored as text "dd.mm.yyyy", which does not order as text: a
// range compares the key "yyyymmdd" that DateKey builds from the column with
// DateKeyOf the bound date.
QString DateKey(const QString& column);
QString DateKeyOf(const QDate& date);

// The VALUES list of an INSERT: one placeholder for each of columns 1..count
// (at most 20), each bound to the text of the edit whose Column it is (empty
// when none). The caller writes "INSERT INTO t (...) VALUES (" + sql + ")".
// A Column outside 0..20 is refused with the error dialog and gives nothing.
std::optional<SqlWithValues> BuildSQL(const QWidget* container, int columnCount);

// Empties the input controls placed directly on the container: edits, combo
// boxes (no selection), result labels ("lO..."), and TPCheck boxes when asked.
void ClearFields(QWidget* container, bool alsoCheckBoxes);

// Fills a combo box (list box) with the first item, when not empty, and field 0
// of every record of the open query, unescaped.
void FillItemsFromQuery(const QString& firstItem, QComboBox* box, QSqlQuery& query);
// The same for a list box, skipping records whose field 0 is blank.
void FillItemsFromQueryNonEmpty(const QString& firstItem, QListWidget* box, QSqlQuery& query);

// The "row/rows" a status panel shows for a grid: the current row among the
// data rows shown, a row counting when its `idColumn` is filled ("0/0" when
// none is, as for the one empty row a cleared grid keeps).
QString GridRowPositionText(const corvala::GridAdapter& grid, int idColumn);
// Calls `show` when the current row moves at once, and after rows were added,
// removed, filled or emptied once the window is back in its event loop (a
// loaded list fills its cells one by one).
void FollowGridRows(corvala::GridAdapter* grid, int idColumn, QObject* context, std::function<void()> show);

// Adds to `dest`, in order, a copy of every series of `source`: same class,
// properties and points. The copies belong to `dest`.
void CopyChartSeries(corvala::ChartWidget& dest, const corvala::ChartWidget& source);

// The byte set with bit (number mod 8) added.
std::uint8_t SetFlagBit(std::uint8_t set, unsigned bit);
// -1 for a negative value, 1 for a positive one; for 0 the given value.
int FloatSign(double value, int valueForZero);
