#pragma once
// Window arrangements of the frame that QMdiArea does not offer: tiling its
// children side by side or one above another.

#include <QRect>

#include <vector>

enum class TileMode {
    Horizontal,  // one above another (full width, stacked)
    Vertical     // side by side (full height, in columns)
};

// The places of `count` windows tiled over `area`. The strips share the area
// evenly; the last one takes what the division leaves, so nothing is lost.
std::vector<QRect> TileRects(const QRect& area, int count, TileMode mode);
