#pragma once
// The point rows of a reference curve as the curve editor's point grid shows
// them: texts in the columns No., Pos., Ref., +Tol, -Tol and the hidden
// deviation (Ref - Pos). The database keeps numbers; these rules turn stored
// points into rows, apply the fixed 0 % and 100 % points, generate the points
// of a new curve, compact the rows before a save and parse them back.

#include <QList>
#include <QString>

#include <optional>

// One row of the point grid (grid row n is entry n - 1).
struct CurvePointRow {
    QString no, pos, ref, tolp, toln, dev;
    bool operator==(const CurvePointRow&) const = default;
};
using CurvePointRows = QList<CurvePointRow>;

// One row of table `curved` as numbers; a NULL column stays empty.
struct StoredCurvePoint {
    int nr = 0;
    int pos = 0;
    std::optional<double> ref;
    std::optional<double> tolp;
    std::optional<double> toln;
    bool operator==(const StoredCurvePoint&) const = default;
};

// A stored number as the grid shows it (the locale's separator).
QString CurveNumberText(double value);
// A number with one decimal ("0.0"), the locale's separator.
QString OneDecimalText(double value);
// A grid text as a number (the locale's separator or a point); nothing when
// it is no number.
std::optional<double> ParseCurveNumber(const QString& text);

// A grid text as a dot area or a tolerance: a number within 0..100 %;
// nothing for any other text.
std::optional<double> ParseCurveTone(const QString& text);

// Column 5 of a row: Ref - Pos with one decimal when both are there.
void UpdateDeviationCell(CurvePointRow& row);

// The rows of stored points; fewer than two points give two empty rows.
CurvePointRows RowsFromStored(const QList<StoredCurvePoint>& points);

// The fixed points: unless the 0 % patch is measured, an empty first row
// becomes the 0 % point; unless the 100 % patch is measured and the last
// row's reference is empty, every 100 % row gets reference 100 and no tolerance.
void ApplyFixedPoints(CurvePointRows& rows, bool checkZero, bool checkHundred);

// The points of a new curve with `step` values (1, 2, 3, 4, 5, 10, 20 or 25):
// 100 div step + 1 rows, positions rounded half to even, the tolerances given
// except at 0 % and 100 %. Nothing for a step below 1.
CurvePointRows NewCurvePoints(int step, const QString& tolp, const QString& toln);

// Drops the rows without reference, fills empty tolerances with the given
// defaults and numbers the rows 1..n.
void CompactPoints(CurvePointRows& rows, const QString& tolp, const QString& toln);

// The rows (0-based) whose position does not stay below the next one; empty
// when the positions rise strictly. A position that is no whole number
// counts as not rising, so it can never be stored.
QList<int> NotAscendingRows(const CurvePointRows& rows);

// The rows as the numbers to store; nothing, with the offending text, when a
// row holds something that is no number within 0..100 (a position must be
// whole).
std::optional<QList<StoredCurvePoint>> PointsToStore(const CurvePointRows& rows, QString* badText = nullptr);
