/*
 * Carries curve points from database numbers to grid texts and back. RowsFromStored or
 * NewCurvePoints makes the rows, ApplyFixedPoints fills the ends that are not measured,
 * CompactPoints drops what has no reference, and PointsToStore parses the rest. That order
 * matters: a fixed row still without reference is dropped by the compacting, and an empty
 * tolerance is refused by the parsing. No state is kept here; each function works on the rows it
 * is given.
 */
#include "curves/curvepoints.h"

#include "app/qavdata.h"
#include "app/tonevalues.h"
#include "platform/numbers.h"

namespace {
// Takes integers only: " 50 " gives 50, while "50.0" and an empty text give nothing.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString deviationText(const QString& ref, const QString& pos)
{
    const auto r = ParseCurveNumber(ref);
    const auto p = ParseCurveNumber(pos);
    return r && p ? OneDecimalText(*r - *p) : QString();
}
}  // namespace

QString CurveNumberText(double value)
{
    return DotToDecimalSep(QString::number(value, 'g', 15));
}

QString OneDecimalText(double value)
{
    return DotToDecimalSep(QString::number(value, 'f', 1));
}

std::optional<double> ParseCurveNumber(const QString& text)
{
    bool ok = false;
    const double value = DecimalSepToDot(text.trimmed()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> ParseCurveTone(const QString& text)
{
    const auto value = ParseCurveNumber(text);
    return value && IsToneValue(*value) ? value : std::nullopt;
}

void UpdateDeviationCell(CurvePointRow& row)
{
    // With either text empty the old deviation stays; with both there but one unreadable it
    // becomes empty.
    if (!row.pos.isEmpty() && !row.ref.isEmpty())
        row.dev = deviationText(row.ref, row.pos);
}

CurvePointRows RowsFromStored(const QList<StoredCurvePoint>& points)
{
    CurvePointRows rows;
    for (const StoredCurvePoint& point : points) {
        CurvePointRow row;
        // Numbered by place, not by the stored nr, so gaps in nr close up.
        row.no = QString::number(rows.size() + 1);
        row.pos = QString::number(point.pos);
        row.ref = point.ref ? OneDecimalText(*point.ref) : QString();
        row.tolp = point.tolp ? CurveNumberText(*point.tolp) : QString();
        row.toln = point.toln ? CurveNumberText(*point.toln) : QString();
        row.dev = point.ref ? OneDecimalText(*point.ref - point.pos) : QString();
        rows.append(row);
    }
    // A single stored point keeps its row and gets one empty row after it.
    while (rows.size() < 2 && points.size() < 2)
        rows.append(CurvePointRow{});
    return rows;
}

void ApplyFixedPoints(CurvePointRows& rows, bool checkZero, bool checkHundred)
{
    if (rows.isEmpty())
        return;
    if (!checkZero && rows.first().ref.isEmpty())
        rows.first() = CurvePointRow{"1", "0", OneDecimalText(0), "0", "0", OneDecimalText(0)};
    // Only the last row's reference decides, but then each row at "100" is overwritten, even one
    // that has a reference. The position is compared as text.
    if (!checkHundred && rows.last().ref.isEmpty() && rows.size() >= 2) {
        for (CurvePointRow& row : rows) {
            if (row.pos != QLatin1String("100"))
                continue;
            row.ref = OneDecimalText(100);
            row.tolp = row.toln = QStringLiteral("0");
            UpdateDeviationCell(row);
        }
    }
}

CurvePointRows NewCurvePoints(int step, const QString& tolp, const QString& toln)
{
    CurvePointRows rows;
    if (step < 1)
        return rows;
    // Counts the header row too: step 10 gives 12 grid rows, so the loop fills rows 2 to 11 with
    // 10, 20 .. 100.
    const int gridRows = 100 / step + 2;
    // The distance is stretched so that the last point lands on 100: step 12 gives 8 intervals of
    // 12.5, rounded to 12, 25, 38 and so on. A step above 100 leaves no interval, and only the 0 %
    // row is made.
    const double distance = gridRows > 2 ? 100.0 / (gridRows - 2) : 100.0;
    rows.append(CurvePointRow{"1", "0", "0", "0", "0", "0"});
    for (int r = 2; r <= gridRows - 1; ++r) {
        const QString pos = QString::number(corvala::roundHalfEvenInt((r - 1) * distance));
        const bool full = pos == QLatin1String("100");
        rows.append(CurvePointRow{QString::number(r), pos, OneDecimalText(pos.toInt()), full ? "0" : tolp,
                                  full ? "0" : toln, OneDecimalText(0)});
    }
    return rows;
}

void CompactPoints(CurvePointRows& rows, const QString& tolp, const QString& toln)
{
    rows.removeIf([](const CurvePointRow& row) { return row.ref.isEmpty(); });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        CurvePointRow& row = rows[i];
        if (row.tolp.isEmpty())
            row.tolp = tolp;
        if (row.toln.isEmpty())
            row.toln = toln;
        row.no = QString::number(i + 1);
    }
}

QList<int> NotAscendingRows(const CurvePointRows& rows)
{
    QList<int> offending;
    if (rows.size() < 2)
        return offending;
    // The upper row of a pair is reported: 0, 50, 50, 100 gives row 1. An unreadable position
    // spoils the pairs on both sides of it.
    for (int r = 0; r + 1 < rows.size(); ++r) {
        const auto here = wholeNumber(rows[r].pos);
        const auto next = wholeNumber(rows[r + 1].pos);
        if (!here || !next || *here >= *next)
            offending.append(r);
    }
    return offending;
}

std::optional<QList<StoredCurvePoint>> PointsToStore(const CurvePointRows& rows, QString* badText)
{
    QList<StoredCurvePoint> points;
    auto refuse = [badText](const QString& text) {
        if (badText)
            *badText = text;
        return std::nullopt;
    };
    // All or nothing: the first bad text, looking row by row and from No. to -Tol, ends the
    // parsing, and the points read so far are discarded.
    for (const CurvePointRow& row : rows) {
        const auto nr = wholeNumber(row.no);
        const auto pos = wholeNumber(row.pos);
        const auto ref = ParseCurveTone(row.ref);
        const auto tolp = ParseCurveTone(row.tolp);
        const auto toln = ParseCurveTone(row.toln);
        if (!nr)
            return refuse(row.no);
        if (!pos || !IsToneValue(*pos))
            return refuse(row.pos);
        if (!ref)
            return refuse(row.ref);
        if (!tolp)
            return refuse(row.tolp);
        if (!toln)
            return refuse(row.toln);
        points.append(StoredCurvePoint{*nr, *pos, ref, tolp, toln});
    }
    return points;
}
