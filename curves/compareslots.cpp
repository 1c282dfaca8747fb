/*
 * Keeps the compared curves packed at the front of a fixed array, while their colour slots are
 * handed out separately. Insert and Remove change the rows, the count and the taken flags
 * together, and the reading methods depend on that. The free functions turn steps into points and
 * slots into colours.
 */
#include "curves/compareslots.h"

#include "app/programwindows.h"
#include "curves/curvesteps.h"

#include <algorithm>

int CompareSlots::FreeColorIndex() const
{
    const auto free = std::find(taken.begin(), taken.end(), false);
    return free == taken.end() ? 0 : int(free - taken.begin()) + 1;
}

const CompareEntry& CompareSlots::Row(int row) const
{
    static const CompareEntry none;
    return row >= 1 && row <= kCompareSlots ? rows[std::size_t(row - 1)] : none;
}

QString CompareSlots::Cell(int row, int column) const
{
    const CompareEntry& e = Row(row);
    switch (column) {
    case 1: return e.caption;
    case 2: return e.jobName;
    case 3: return e.seriesId;
    case 4: return e.seriesDate;
    case 5: return e.seriesTime;
    case 6: return e.jobId;
    case 7: return e.curveId;
    case 8: return e.empty() ? QString() : QString::number(e.slot);
    case 9: return e.curveName;
    default: return {};
    }
}

bool CompareSlots::Holds(const QString& seriesId, const QString& curveId) const
{
    // Only the filled rows are searched, else empty ids would match the blank ones.
    return std::any_of(rows.begin(), rows.begin() + count, [&](const CompareEntry& e) {
        return e.seriesId == seriesId && e.curveId == curveId;
    });
}

// The lowest free slot is used, so row and slot can differ: after removing slot 2 from slots 1, 2,
// 3 the next curve stands in row 3 with slot 2.
int CompareSlots::Insert(CompareEntry entry)
{
    if (count >= kCompareSlots || Holds(entry.seriesId, entry.curveId))
        return 0;
    const int slot = FreeColorIndex();
    if (slot == 0)
        return 0;
    entry.slot = slot;
    taken[std::size_t(slot - 1)] = true;
    rows[std::size_t(count)] = std::move(entry);
    return ++count;
}

int CompareSlots::Remove(int row)
{
    if (row < 1 || row > count)
        return 0;
    const int slot = rows[std::size_t(row - 1)].slot;
    // The slot is read first because this move overwrites the row. Removing row 2 of 4 shifts rows
    // 3 and 4 up, and row 4 is then blanked.
    std::move(rows.begin() + row, rows.begin() + count, rows.begin() + row - 1);
    rows[std::size_t(--count)] = CompareEntry{};
    if (slot >= 1)
        taken[std::size_t(slot - 1)] = false;
    return slot;
}

QList<QPointF> ComparePoints(const QList<MeasuredStep>& steps)
{
    QList<QPointF> points;
    for (const MeasuredStep& step : steps)
        if (step.val)
            points.append(QPointF(step.pos, *step.val));
    return points;
}

QColor CurveColour(const QList<QColor>& colours, int number)
{
    // Number 11 with ten colours given looks up the default at index 10; an index neither list
    // has, such as -1, gives white.
    const qsizetype index = number - 1;
    if (index >= 0 && index < colours.size())
        return colours[index];
    return DefaultCurveColors().value(index, Qt::white);
}

QColor MarkTextColour(const QColor& curve)
{
    return curve.rgb() == QColor(Qt::black).rgb() ? QColor(Qt::white) : QColor(Qt::black);
}
