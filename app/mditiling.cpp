/*
 * Computes tiling geometry as plain rectangles; applying them to windows is left to the caller.
 */
#include "app/mditiling.h"

std::vector<QRect> TileRects(const QRect& area, int count, TileMode mode)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    const bool sideBySide = mode == TileMode::Vertical;
    const int length = sideBySide ? area.width() : area.height();
    const int step = length / count;
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        // Length 100 for three strips: step 33, starts 0, 33 and 66, and the last is 34 long.
        const int size = i == count - 1 ? length - start : step;
        if (sideBySide)
            rects.emplace_back(area.left() + start, area.top(), size, area.height());
        else
            rects.emplace_back(area.left(), area.top() + start, area.width(), size);
    }
    return rects;
}
