#pragma once
// The target grid's rows as plain data and the pass rule of a check: a patch
// passes when its difference (measured - reference, one decimal) lies within
// its tolerances; a check is complete when every patch has a difference and
// passes when every one of them lies within.

#include "curves/targetini.h"
#include "curves/tolerancejudgment.h"

#include <QList>
#include <QString>

// One grid row below the header, in column order.
struct TargetRow {
    QString no, ref, val, diff, tolp, toln, lines, dotsize, dotdiam, date, time, checkId, imgId, rowId;
};
using TargetRows = QList<TargetRow>;

enum class TargetColumn {
    No, Ref, Val, Diff, TolP, TolN, Lines, DotSize, DotDiam, Date, Time, CheckId, ImgId, RowId, Count
};

// The cell of a row by its grid column.
QString& TargetCell(TargetRow& row, TargetColumn column);
const QString& TargetCell(const TargetRow& row, TargetColumn column);

// The rows of a new check: one per patch, numbered 1..n; one empty row
// numbered 1 when the file gave none.
TargetRows RowsFromReference(const TargetReference& reference);

// Fills the difference when reference and measured value are both there and
// judges it: Within shows black; anything else with a difference shows red
// (a patch without its tolerances never passes).
ToleranceJudgment UpdateTargetRow(TargetRow& row);

// Within when difference and both tolerances are there and it lies within.
bool PatchInTolerance(const TargetRow& row);
// Any row with no difference or a difference outside its tolerances.
bool AnyPatchOut(const TargetRows& rows);

enum class CheckOutcome { Incomplete, Passed, Failed };
// Incomplete while a difference is missing.
CheckOutcome JudgeCheck(const TargetRows& rows);

// "id - date hh:nn", or "id - date" without a time.
QString CheckCaption(const QString& id, const QString& date, const QString& time);
// The number before the first "-"; 0 when there is no "-" or no number.
int GetCheckId(const QString& caption);
