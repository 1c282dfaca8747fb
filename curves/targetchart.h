#pragma once
// What the target window's chart and patch picture draw, as plain data: the
// points of the four series, the patch whose band marks the chart, and the
// squares of the 3 x 3 patch picture.

#include "curves/targetrows.h"

#include <QList>
#include <QPointF>
#include <QRect>

#include <optional>

struct TargetChartPoints {
    QList<QPointF> reference;   // (reference, reference)
    QList<QPointF> zero;        // (reference, 0)
    QList<QPointF> measured;    // (reference, measured)
    QList<QPointF> difference;  // (reference, difference)
    // One entry per measured point: the patch lies within its tolerances.
    QList<bool> within;
};

// The series' points of the grid's rows (row 1 first). Reference points come
// only once patch 1 has a reference, measured points only once patch 1 has
// been measured.
TargetChartPoints TargetChartPointsOf(const TargetRows& rows);

// The reference the band of grid row `row` stands on. Nothing (a white back
// image) for row 0, fewer than two patches, a row beyond the last, an empty
// or unreadable reference.
std::optional<double> BandReferenceOfRow(const TargetRows& rows, int row);

// The patch picture's size and the square of patch 1..9: three by three
// squares of 29 pixels, one pixel apart.
inline constexpr int kPatchPictureSize = 91;
QRect PatchRect(int patch);
// The patch (grid row) under a point of the picture.
int PatchAt(int x, int y);
