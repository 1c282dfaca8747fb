/*
 * Builds the rows of a check, fills and judges their differences, and packs a check's id into a
 * caption and back. The cells stay text throughout; UpdateTargetRow parses them and writes the
 * difference, which the pass rules then read, so it has to run after a value changes and before a
 * check is judged.
 */
#include "curves/targetrows.h"

#include "curves/curvepoints.h"

#include <QTime>

#include <algorithm>

namespace {
// Indexed by TargetColumn, so the order must follow that enum. The assertion below compares only
// the counts and would not notice two swapped entries.
QString TargetRow::*const kColumns[] = {
    &TargetRow::no,      &TargetRow::ref,  &TargetRow::val,  &TargetRow::diff,    &TargetRow::tolp,
    &TargetRow::toln,    &TargetRow::lines, &TargetRow::dotsize, &TargetRow::dotdiam, &TargetRow::date,
    &TargetRow::time,    &TargetRow::checkId, &TargetRow::imgId, &TargetRow::rowId};
static_assert(std::size(kColumns) == std::size_t(TargetColumn::Count));

// A stored time of day as "hh:nn"; a text that is no time is kept as it is.
QString timeOfDayText(const QString& stored)
{
    const QString text = stored.trimmed();
    // The form with seconds is tried first; "7:5:9" and "7:5" both become "07:05".
    for (const QString& format : {QStringLiteral("h:m:s"), QStringLiteral("h:m")})
        if (const QTime time = QTime::fromString(text, format); time.isValid())
            return time.toString(QStringLiteral("hh:mm"));
    return text;
}
}  // namespace

QString& TargetCell(TargetRow& row, TargetColumn column)
{
    return row.*kColumns[int(column)];
}

const QString& TargetCell(const TargetRow& row, TargetColumn column)
{
    return row.*kColumns[int(column)];
}

TargetRows RowsFromReference(const TargetReference& reference)
{
    TargetRows rows;
    for (const TargetPatch& patch : reference.patches) {
        TargetRow row;
        row.no = QString::number(rows.size() + 1);
        row.ref = patch.ref;
        row.tolp = patch.tolp;
        row.toln = patch.toln;
        rows.append(row);
    }
    if (rows.isEmpty()) {
        TargetRow first;
        first.no = QStringLiteral("1");
        rows.append(first);
    }
    return rows;
}

ToleranceJudgment UpdateTargetRow(TargetRow& row)
{
    if (!row.ref.isEmpty() && !row.val.isEmpty()) {
        // If either text is no number, the difference already in the row stays and is the one
        // judged below.
        const auto ref = ParseCurveNumber(row.ref);
        const auto val = ParseCurveNumber(row.val);
        if (ref && val)
            row.diff = OneDecimalText(*val - *ref);
    }
    if (row.diff.isEmpty())
        return ToleranceJudgment::Unknown;
    return JudgeTolerance(row.diff, row.tolp, row.toln);
}

bool PatchInTolerance(const TargetRow& row)
{
    return JudgeTolerance(row.diff, row.tolp, row.toln) == ToleranceJudgment::Within;
}

bool AnyPatchOut(const TargetRows& rows)
{
    // A patch whose tolerances are missing never passes.
    return std::any_of(rows.begin(), rows.end(), [](const TargetRow& row) { return !PatchInTolerance(row); });
}

CheckOutcome JudgeCheck(const TargetRows& rows)
{
    // Missing differences are looked for first, because AnyPatchOut counts such a patch as out and
    // would turn an unfinished check into a failed one.
    if (std::any_of(rows.begin(), rows.end(), [](const TargetRow& row) { return row.diff.isEmpty(); }))
        return CheckOutcome::Incomplete;
    return AnyPatchOut(rows) ? CheckOutcome::Failed : CheckOutcome::Passed;
}

QString CheckCaption(const QString& id, const QString& date, const QString& time)
{
    QString caption = id + QStringLiteral(" - ") + date;
    if (!time.trimmed().isEmpty())
        caption += QLatin1Char(' ') + timeOfDayText(time);
    return caption;
}

int GetCheckId(const QString& caption)
{
    // Only the first dash counts, so dashes within the date do no harm. "17 - " followed by a date
    // gives 17.
    const qsizetype dash = caption.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return 0;
    bool ok = false;
    const int id = caption.left(dash).trimmed().toInt(&ok);
    return ok ? id : 0;
}
