/*
 * Adds and removes points in the curve editor's grid texts and turns those texts into chart
 * points. Grid row k is rows[k - 1], since the header takes grid row 0. AddCurvePoint works on a
 * copy: newPointRow picks the place, placeNewPoint fills it from its neighbours, and the caller's
 * rows change only if the texts read were numbers. NumberReader keeps the first bad text along the
 * way, so it must be asked for failure after the last read.
 */
#include "curves/curvepointedit.h"

#include "app/qavdata.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kFull = QStringLiteral("100");

// A number read from a grid text; a text that is no number stops the edit.
class NumberReader {
public:
    double operator()(const QString& text)
    {
        const auto value = ParseCurveNumber(text);
        if (!value && !failedOnce) {
            failedOnce = true;
            bad = text;
        }
        // A bad text counts as 0 so the arithmetic can go on; the result is thrown away once
        // failed() is seen.
        return value.value_or(0);
    }
    bool failed() const { return failedOnce; }
    QString bad;

private:
    bool failedOnce = false;
};

QString toleranceOrOne(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("1") : text;
}

// "0.#": a whole number without decimals, else one decimal.
QString oneOptionalDecimalText(double value)
{
    // 100 yields "100" without a decimal, the exact text kFull is compared with; 47.5 keeps its
    // decimal.
    const double tenths = corvala::roundHalfEven(value * 10) / 10.0;
    return DotToDecimalSep(QString::number(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1));
}

// The grid row the new point goes to; the selected row is 1..last.
int newPointRow(const CurvePointRows& rows, int selected)
{
    const int last = int(rows.size());
    const auto posOf = [&rows](int row) { return row >= 1 && row <= rows.size() ? rows[row - 1].pos : QString(); };
    // A curve ending at 100, or a selection before the end, puts the point in front of the
    // selected row, but not before row 2: with 100 in selected row 5 the new point takes row 5 and
    // 100 moves to row 6.
    if ((last + 1 > 2 && posOf(last) == kFull) || selected != last)
        return selected > 1 ? selected : 2;
    return selected < 3 && posOf(2).isEmpty() ? 2 : selected + 1;
}

// Position and reference of a new point at grid row k, between its neighbours
// or after the point before it.
bool placeNewPoint(CurvePointRows& rows, int k, NumberReader& number)
{
    const int last = int(rows.size());
    const int p = k - 1;
    CurvePointRow& point = rows[k - 1];
    const CurvePointRow& before = rows[p - 1];
    const QString stepText = QString::number(std::min(100, p * 10));
    if (k >= 2 && k < last) {
        const CurvePointRow& after = rows[k];
        if (!before.pos.isEmpty() && !after.pos.isEmpty()) {
            // Neighbours 40/45 and 60/62 give 50/53.5. The position is rounded to a whole number,
            // half to even, so between 40 and 45 it becomes 42.
            const double posBefore = number(before.pos);
            const double posAfter = number(after.pos);
            const double refBefore = number(before.ref);
            const double refAfter = number(after.ref);
            point.pos = QString::number(corvala::roundHalfEvenInt(posBefore + (posAfter - posBefore) / 2));
            point.ref = OneDecimalText(refBefore + (refAfter - refBefore) / 2);
        } else {
            point.pos = point.ref = stepText;
        }
    } else if (!before.pos.isEmpty()) {
        // A new end point lies on the diagonal.
        const double end = std::min(number(before.pos) + 10, 100.0);
        point.pos = oneOptionalDecimalText(end);
        point.ref = OneDecimalText(end);
    } else {
        point.pos = stepText;
        point.ref = OneDecimalText(std::min(100, p * 10));
    }
    return !number.failed();
}

std::optional<CurveChartPoints> chartPoints(const CurvePointRows& rows, bool drawing, QString* badText)
{
    CurveChartPoints points;
    NumberReader number;
    for (int i = 0; i < rows.size(); ++i) {
        const CurvePointRow& row = rows[i];
        if (row.ref.isEmpty() || row.pos.isEmpty())
            continue;
        // The header stands before row 1, so the first point is always drawn.
        const bool refBeforeEmpty = i > 0 && rows[i - 1].ref.isEmpty();
        const double ref = number(row.ref);
        if (drawing && ref == 100 && refBeforeEmpty)
            continue;
        // A row skipped above is not read further, so a bad position in it goes unreported. Both
        // lists get one entry per kept row and share their indices.
        const double pos = number(row.pos);
        const double deviation = number(row.dev);
        points.absolute.append({pos, ref});
        points.deviation.append({pos, deviation});
    }
    if (number.failed()) {
        if (badText)
            *badText = number.bad;
        return std::nullopt;
    }
    return points;
}
}  // namespace

PointEditResult AddCurvePoint(CurvePointRows& rows, int selectedRow, const QString& tolp, const QString& toln)
{
    if (rows.size() >= kMostAddedPoints)
        return {};
    if (selectedRow < 1 || selectedRow > rows.size())
        selectedRow = 1;
    CurvePointRows edited = rows;
    const int k = newPointRow(edited, selectedRow);
    // RemoveCurvePoint may have left row 2 blank; it is filled instead of a row being inserted.
    const bool reuseRowTwo = k == 2 && edited.size() >= 2 && edited[1].pos.isEmpty();
    if (!reuseRowTwo)
        edited.insert(k - 1, CurvePointRow{});
    RenumberPoints(edited);
    NumberReader number;
    if (!placeNewPoint(edited, k, number))
        return {PointEditResult::BadNumber, 0, number.bad};
    CurvePointRow& point = edited[k - 1];
    point.tolp = toleranceOrOne(tolp);
    point.toln = toleranceOrOne(toln);
    UpdateDeviationCell(point);
    rows = edited;
    return {PointEditResult::Done, k, {}};
}

bool RemoveCurvePoint(CurvePointRows& rows, int selectedRow, bool checkZero, bool checkHundred)
{
    const int last = int(rows.size());
    if (selectedRow < 1 || selectedRow > last)
        return false;
    if (selectedRow == 1 && !checkZero)
        return false;
    if (selectedRow == last && rows[last - 1].pos == kFull && !checkHundred)
        return false;
    // The header counts too. With neither flag at least three rows remain: of four one is removed,
    // of three none is, and row 2 is blanked instead. A flag lowers that to two.
    const int fewestGridRows = checkZero || checkHundred ? 3 : 4;
    if (last + 1 > fewestGridRows)
        rows.removeAt(selectedRow - 1);
    else if (last >= 2)
        rows[1] = CurvePointRow{};
    // Also restores the number of a row just blanked.
    RenumberPoints(rows);
    return true;
}

void RenumberPoints(CurvePointRows& rows)
{
    const int numbered = std::min<int>(int(rows.size()), kMostNumberedRows);
    for (int i = 0; i < numbered; ++i)
        rows[i].no = QString::number(i + 1);
}

std::optional<CurveChartPoints> ChartPointsOfRows(const CurvePointRows& rows, QString* badText)
{
    return chartPoints(rows, false, badText);
}

std::optional<CurveChartPoints> DrawnChartPointsOfRows(const CurvePointRows& rows, QString* badText)
{
    // Empty lists rather than nothing, so the caller can tell a curve without a first deviation
    // from a bad number.
    if (rows.isEmpty() || rows.first().dev.isEmpty())
        return CurveChartPoints{};
    return chartPoints(rows, true, badText);
}
