#pragma once
// Single-dot measurement: from a clicked point the routine searches outward
// for the first pixel of the dot's class, grows the dot from there, measures
// its centre, size and grey-value variance, marks its surroundings and counts
// the dot's pixels. The picture's canvas is its scratch pad: the marking
// colours tell the growth which pixels are done.

#include "analysis/picture.h"

#include <QPoint>

#include <array>

namespace corvala {

struct TCircle {
    int X = 0;
    int Y = 0;
    int R = 0;
};

// Marking colours on the canvas.
inline constexpr QRgb kMarkYellow = 0xFFFFFF00u;  // frame outline, counted pixels
inline constexpr QRgb kMarkAqua = 0xFF00FFFFu;    // grown dot pixels
inline constexpr QRgb kMarkRed = 0xFFFF0000u;     // rejected border pixels
inline constexpr QRgb kMarkGreen = 0xFF008000u;   // the dot's surroundings
inline constexpr QRgb kMarkBlue = 0xFF0000FFu;    // a failed search

int MeasureSingleDot(AnalysisCanvas& Image, const PictureView& Bitmap, const std::array<QPoint, 5>& Frame,
                     TCircle& Circle, int Threshold, int Channel, double Factor, bool Dark, QPoint& Centre,
                     double& Variance);

}  // namespace corvala
