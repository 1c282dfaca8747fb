/*
 * Turns the grid's text cells into points to draw and converts between patch numbers and pixels of
 * the picture. The first row alone decides whether a series is built; after that each row is
 * parsed by itself and skipped when a number it needs is missing, so a series can be shorter than
 * the grid.
 */
#include "curves/targetchart.h"

#include "curves/curvepoints.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPatchStep = 30;
constexpr int kPatchSide = 29;

std::optional<double> number(const QString& text)
{
    return text.isEmpty() ? std::nullopt : ParseCurveNumber(text);
}

// Pixels up to 30 give 1, 31 to 60 give 2 and the rest 3, so a point outside the picture lands on
// an edge patch.
int band(int pixel)
{
    return pixel < 1 + kPatchStep ? 1 : pixel < 1 + 2 * kPatchStep ? 2 : 3;
}
}  // namespace

TargetChartPoints TargetChartPointsOf(const TargetRows& rows)
{
    TargetChartPoints points;
    if (rows.isEmpty())
        return points;
    if (!rows.first().ref.isEmpty()) {
        for (const TargetRow& row : rows) {
            if (const auto ref = number(row.ref)) {
                points.reference << QPointF(*ref, *ref);
                points.zero << QPointF(*ref, 0);
            }
        }
    }
    if (!rows.first().val.isEmpty()) {
        for (const TargetRow& row : rows) {
            const auto ref = number(row.ref);
            const auto val = number(row.val);
            if (!ref || !val)
                continue;
            // These three lists grow together, so entry i of each belongs to the same patch.
            points.measured << QPointF(*ref, *val);
            points.difference << QPointF(*ref, number(row.diff).value_or(*val - *ref));
            points.within << PatchInTolerance(row);
        }
    }
    return points;
}

std::optional<double> BandReferenceOfRow(const TargetRows& rows, int row)
{
    // The grid counts its header row: at least three rows means two patches.
    // A row beyond the last has an empty reference and so gets no band.
    if (row < 1 || rows.size() < 2 || row > rows.size())
        return std::nullopt;
    return number(rows[row - 1].ref);
}

QRect PatchRect(int patch)
{
    const int column = (patch - 1) % 3;
    const int line = (patch - 1) / 3;
    return {1 + kPatchStep * column, 1 + kPatchStep * line, kPatchSide, kPatchSide};
}

int PatchAt(int x, int y)
{
    return band(x) + 3 * (band(y) - 1);
}
