#pragma once
// The step rows of the curve measurement window as its step grid shows
// them: the reference copied from the curve, the measured value, and the
// differences derived from them. The rules here fill and derive the rows and
// pick the chart's points; the window only moves the texts.

#include "curves/curvepoints.h"
#include "curves/tolerancejudgment.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Columns of the step grid.
namespace StepColumn {
enum : int { No = 0, Pos = 1, Ref = 2, Tolp = 3, Toln = 4, Val = 5, Diff = 6, RefDev = 7, ValDev = 8, MeasId = 9,
             CurveId = 10, Count = 11 };
}

// One grid row, column by column.
struct CurveStepRow {
    QString cells[StepColumn::Count];
    QString& operator[](int column) { return cells[column]; }
    const QString& operator[](int column) const { return cells[column]; }
    bool operator==(const CurveStepRow&) const = default;
};
using CurveStepRows = QList<CurveStepRow>;

// One row of table `curvem` as numbers; NULL columns stay empty.
struct MeasuredStep {
    int nr = 0;
    int pos = 0;
    std::optional<double> ref, tolp, toln, val;
    QString curveId, measId;
};

// The rows of a curve without steps in the series (Mess. empty) and of a
// curve with steps; fewer than two records still give two rows.
CurveStepRows StepRowsFromReference(const QList<StoredCurvePoint>& points);
CurveStepRows StepRowsFromMeasured(const QList<MeasuredStep>& steps);

// The fixed points: unless the 0 % patch is measured, an unmeasured first
// row becomes the 0 % point with Mess. 0.0; unless the 100 % patch is
// measured and the last row is unmeasured, every 100 % row gets 100.0.
void ApplyFixedSteps(CurveStepRows& rows, bool checkZero, bool checkHundred);

// Ref - Pos, Mess - Pos and Diff. (Mess - Ref) where their values are
// there; the judgment of the Diff. text as it reads back.
ToleranceJudgment UpdateStepRow(CurveStepRow& row);

// The chart's points of the grid rows: (Pos, Ref), (Pos, Ref - Pos),
// (Pos, Mess), (Pos, Mess - Pos), and per measured point whether it lies
// within its tolerances.
struct StepChartPoints {
    QList<QPointF> reference, referenceDeviation, measured, measuredDeviation;
    QList<bool> measuredWithin;
};
StepChartPoints ChartPointsOfSteps(const CurveStepRows& rows);

// A row as the numbers `curvem` stores: nothing for a row whose No. or
// Pos. is no whole number.
std::optional<MeasuredStep> StepToStore(const CurveStepRow& row);
