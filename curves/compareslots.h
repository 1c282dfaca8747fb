#pragma once
// The compared curves of the curve comparison: the list `sgCurve` (rows 1 to
// 10 without gaps, columns 1 to 9) and which of the ten colour slots are
// taken. The window draws what this holds; the tree dialog inserts into it.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>

inline constexpr int kCompareSlots = 10;

// One compared curve as the list's columns hold it.
struct CompareEntry {
    QString caption;     // 1: curve name, " - ", series caption
    QString jobName;     // 2: the job, or the standard entry
    QString seriesId;    // 3
    QString seriesDate;  // 4: `qavdate`
    QString seriesTime;  // 5: `qavtime`
    QString jobId;       // 6
    QString curveId;     // 7
    int slot = 0;        // 8: colour slot 1..10, 0 for an empty row
    QString curveName;   // 9

    bool empty() const { return slot == 0; }
};

class CompareSlots {
public:
    // `CompareCount`.
    int Count() const { return count; }
    // `FreeColorIndex`: the first slot not in use, 0 when all ten are.
    int FreeColorIndex() const;
    // List row 1..10; an empty entry past the compared curves.
    const CompareEntry& Row(int row) const;
    // The text of list column 0..9 of row 1..10 (column 0 is the colour cell
    // and holds no text; column 8 is empty for an empty row).
    QString Cell(int row, int column) const;
    bool Holds(const QString& seriesId, const QString& curveId) const;

    // Appends the curve in row Count() + 1 with the first free slot; the
    // row, or 0 when ten curves are compared or the same curve of the same
    // series is already there. The count grows only with a slot, so it
    // always matches the curves shown.
    int Insert(CompareEntry entry);
    // Removes the curve of list row 1..Count(): the rows below move up and
    // its slot is free again; the freed slot, 0 when the row held none.
    int Remove(int row);

private:
    std::array<CompareEntry, kCompareSlots> rows;
    std::array<bool, kCompareSlots> taken{};
    int count = 0;
};

struct MeasuredStep;

// The points of a compared curve: (pos, val) of every step with a measured
// value, in step order.
QList<QPointF> ComparePoints(const QList<MeasuredStep>& steps);

// The colour of a slot's curve (slot 1..10) or of the back wall (11) from the
// program's curve colours; missing entries take the defaults.
QColor CurveColour(const QList<QColor>& colours, int number);

// Marks are boxed in the curve's colour: white text on black, black otherwise.
QColor MarkTextColour(const QColor& curve);
