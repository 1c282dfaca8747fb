#pragma once
// The cursor overlay of the picture tools: a line from where the drag began
// and, while the left button is held, a cross with six target rings. It is
// drawn by inverting pixels, so drawing the same overlay a second time
// restores the picture exactly.

#include <QImage>
#include <QPoint>

// Inverts the overlay's pixels in a Format_BGR888 picture (pixels outside the
// picture are left out). Nothing unless `at` lies right of and below (0, 0).
void InvertCursorOverlay(QImage& picture, QPoint at, QPoint dragStart, bool rings, int radius);
