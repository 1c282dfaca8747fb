#pragma once
// Adding and removing points of the curve editor's point grid, and the
// points its chart draws. Rows are addressed as the grid numbers them: grid
// row r (1..n) is entry r - 1.

#include "curves/curvepoints.h"

#include <QList>
#include <QPointF>

// Adding stops here: 100 points make 101 grid rows with the header.
constexpr int kMostAddedPoints = 100;
// The No. column is numbered up to this many rows.
constexpr int kMostNumberedRows = 255;

struct PointEditResult {
    enum Outcome { Done, Refused, BadNumber };
    Outcome outcome = Refused;
    int row = 0;      // Done: the grid row to select
    QString badText;  // BadNumber: the text that is no number
};

// Adds a point for the selected grid row: before it, or after the last
// point when that is selected and not at 100 %; halfway between its
// neighbours or 10 % after the point before it. The tolerances given, "1"
// when empty. The rows stay as they were unless the outcome is Done.
PointEditResult AddCurvePoint(CurvePointRows& rows, int selectedRow, const QString& tolp, const QString& toln);

// Removes the selected grid row, or empties row 2 when the curve has no
// point to spare. The 0 % point stays unless its patch is measured, and so
// does a last point at 100 % unless its patch is measured.
bool RemoveCurvePoint(CurvePointRows& rows, int selectedRow, bool checkZero, bool checkHundred);

// Writes 1..n into the No. column.
void RenumberPoints(CurvePointRows& rows);

// The chart's points of the rows: (Pos, Ref) and (Pos, Ref - Pos).
struct CurveChartPoints {
    QList<QPointF> absolute;
    QList<QPointF> deviation;
};

// Every row with a position and a reference. Nothing, with the offending
// text, when one of them is no number.
std::optional<CurveChartPoints> ChartPointsOfRows(const CurvePointRows& rows, QString* badText = nullptr);

// As a chart drawing takes them: nothing to draw until the first row has its
// deviation, and a 100 % reference after a row without reference is left out.
std::optional<CurveChartPoints> DrawnChartPointsOfRows(const CurvePointRows& rows, QString* badText = nullptr);
