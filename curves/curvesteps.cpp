/*
 * Builds the step rows from stored reference points or measured steps, completes and derives their
 * cells, and picks chart points from them. ApplyFixedSteps has to run before UpdateStepRow,
 * because it changes values without touching the differences. ChartPointsOfSteps in turn relies on
 * the differences UpdateStepRow wrote: with an empty deviation in the first row it draws nothing.
 * Calculations read the cell texts back, so they use the rounded numbers the grid shows.
 */
#include "curves/curvesteps.h"

namespace {
const QString kFull = QStringLiteral("100");
// The grid draws at most this many steps.
constexpr int kMostChartRows = 255;

QString optionalText(const std::optional<double>& value)
{
    return value ? CurveNumberText(*value) : QString();
}

QString optionalOneDecimal(const std::optional<double>& value)
{
    return value ? OneDecimalText(*value) : QString();
}

// Works on the shown texts: "52.4" and "50.0" give "2.4". A text that is no number gives an empty
// result, not 0.
QString differenceText(const QString& minuend, const QString& subtrahend)
{
    const auto a = ParseCurveNumber(minuend);
    const auto b = ParseCurveNumber(subtrahend);
    return a && b ? OneDecimalText(*a - *b) : QString();
}

void padToTwoRows(CurveStepRows& rows)
{
    while (rows.size() < 2)
        rows.append(CurveStepRow{});
}

// Fills only the columns the reference supplies. The measured value, the differences and the ids
// stay empty for the callers and UpdateStepRow.
CurveStepRow referenceRow(int number, int pos, const std::optional<double>& ref, const std::optional<double>& tolp,
                          const std::optional<double>& toln)
{
    CurveStepRow row;
    row[StepColumn::No] = QString::number(number);
    row[StepColumn::Pos] = QString::number(pos);
    row[StepColumn::Ref] = optionalOneDecimal(ref);
    row[StepColumn::Tolp] = optionalText(tolp);
    row[StepColumn::Toln] = optionalText(toln);
    return row;
}

// One pass of the chart: a 100 % point right after an empty value is the
// fixed end that a curve without that value never reached.
void addPassPoints(const CurveStepRows& rows, int valueColumn, int deviationColumn, QList<QPointF>& absolute,
                   QList<QPointF>& deviation, QList<bool>* within)
{
    for (int i = 0; i < rows.size() && i < kMostChartRows; ++i) {
        const CurveStepRow& row = rows[i];
        const auto pos = ParseCurveNumber(row[StepColumn::Pos]);
        const auto value = ParseCurveNumber(row[valueColumn]);
        if (!pos || !value)
            continue;
        // The test looks at the value, not the position. With the values 0.0, empty and 100.0 the
        // last point is skipped, so no line runs from the first point straight to the end.
        if (*value == 100 && i > 0 && rows[i - 1][valueColumn].isEmpty())
            continue;
        absolute.append({*pos, *value});
        // An unreadable deviation counts as 0 rather than being skipped, which keeps this list as
        // long as the absolute one.
        deviation.append({*pos, ParseCurveNumber(row[deviationColumn]).value_or(0)});
        // Appended only for points that were drawn, so entry n of the flags belongs to entry n of
        // the points. The Diff. text is judged as it stands and not derived again.
        if (within)
            within->append(JudgeTolerance(row[StepColumn::Diff], row[StepColumn::Tolp], row[StepColumn::Toln])
                           == ToleranceJudgment::Within);
    }
}
}  // namespace

CurveStepRows StepRowsFromReference(const QList<StoredCurvePoint>& points)
{
    CurveStepRows rows;
    for (const StoredCurvePoint& point : points)
        rows.append(referenceRow(rows.size() + 1, point.pos, point.ref, point.tolp, point.toln));
    padToTwoRows(rows);
    return rows;
}

CurveStepRows StepRowsFromMeasured(const QList<MeasuredStep>& steps)
{
    CurveStepRows rows;
    for (const MeasuredStep& step : steps) {
        // The number comes from the row's place; the nr of the step is not shown.
        CurveStepRow row = referenceRow(rows.size() + 1, step.pos, step.ref, step.tolp, step.toln);
        row[StepColumn::Val] = optionalOneDecimal(step.val);
        row[StepColumn::CurveId] = step.curveId;
        row[StepColumn::MeasId] = step.measId;
        rows.append(row);
    }
    padToTwoRows(rows);
    return rows;
}

void ApplyFixedSteps(CurveStepRows& rows, bool checkZero, bool checkHundred)
{
    if (rows.isEmpty())
        return;
    // The measured value decides here, not the reference: a first row with a reference but no
    // value is overwritten as a whole, its position and tolerances included.
    if (!checkZero && rows.first()[StepColumn::Val].isEmpty()) {
        CurveStepRow& first = rows.first();
        first[StepColumn::No] = QStringLiteral("1");
        first[StepColumn::Pos] = QStringLiteral("0");
        first[StepColumn::Ref] = OneDecimalText(0);
        first[StepColumn::Tolp] = QStringLiteral("0");
        first[StepColumn::Toln] = QStringLiteral("0");
        first[StepColumn::Val] = OneDecimalText(0);
    }
    // Checked after the 0 % step, so a lone row just filled there no longer counts as unmeasured.
    // Otherwise each row at "100" is set, replacing its reference and any value it already had.
    if (!checkHundred && rows.last()[StepColumn::Val].isEmpty()) {
        for (CurveStepRow& row : rows) {
            if (row[StepColumn::Pos] != kFull)
                continue;
            row[StepColumn::Ref] = OneDecimalText(100);
            row[StepColumn::Tolp] = QStringLiteral("0");
            row[StepColumn::Toln] = QStringLiteral("0");
            row[StepColumn::Val] = OneDecimalText(100);
        }
    }
}

ToleranceJudgment UpdateStepRow(CurveStepRow& row)
{
    // Presence means a text that is not empty. A cell whose inputs are missing keeps its former
    // text, so clearing an input does not clear the difference derived from it.
    const auto present = [&row](int column) { return !row[column].isEmpty(); };
    if (present(StepColumn::Pos) && present(StepColumn::Ref))
        row[StepColumn::RefDev] = differenceText(row[StepColumn::Ref], row[StepColumn::Pos]);
    if (present(StepColumn::Pos) && present(StepColumn::Val))
        row[StepColumn::ValDev] = differenceText(row[StepColumn::Val], row[StepColumn::Pos]);
    // Diff. needs the tolerances as well as both values; with one of the four missing it is left
    // alone and there is no judgment.
    if (!present(StepColumn::Ref) || !present(StepColumn::Val) || !present(StepColumn::Tolp)
        || !present(StepColumn::Toln))
        return ToleranceJudgment::Unknown;
    row[StepColumn::Diff] = differenceText(row[StepColumn::Val], row[StepColumn::Ref]);
    return JudgeTolerance(row[StepColumn::Diff], row[StepColumn::Tolp], row[StepColumn::Toln]);
}

StepChartPoints ChartPointsOfSteps(const CurveStepRows& rows)
{
    StepChartPoints points;
    // The first row stands for the whole grid: without its reference deviation neither curve is
    // drawn.
    if (rows.isEmpty() || rows.first()[StepColumn::RefDev].isEmpty())
        return points;
    addPassPoints(rows, StepColumn::Ref, StepColumn::RefDev, points.reference, points.referenceDeviation, nullptr);
    // The reference curve is already complete here, so a series without a measured first row still
    // shows it alone.
    if (rows.first()[StepColumn::ValDev].isEmpty())
        return points;
    addPassPoints(rows, StepColumn::Val, StepColumn::ValDev, points.measured, points.measuredDeviation,
                  &points.measuredWithin);
    return points;
}

// Only No. and Pos. can refuse a row. An unreadable reference, tolerance or value becomes an empty
// number instead, and no range is checked. The curve and measurement ids are not taken from the
// row.
std::optional<MeasuredStep> StepToStore(const CurveStepRow& row)
{
    bool nrOk = false;
    bool posOk = false;
    MeasuredStep step;
    step.nr = row[StepColumn::No].trimmed().toInt(&nrOk);
    step.pos = row[StepColumn::Pos].trimmed().toInt(&posOk);
    if (!nrOk || !posOk)
        return std::nullopt;
    step.ref = ParseCurveNumber(row[StepColumn::Ref]);
    step.tolp = ParseCurveNumber(row[StepColumn::Tolp]);
    step.toln = ParseCurveNumber(row[StepColumn::Toln]);
    step.val = ParseCurveNumber(row[StepColumn::Val]);
    return step;
}
