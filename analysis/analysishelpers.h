#pragma once
// Small pure routines shared by the segmentation, the grouping, the
// single-dot measurement and the picture tools: tone lookup, soft snapping,
// the square-root border weight and plane geometry.

#include "analysis/analysisrecords.h"

#include <QPoint>

#include <span>

namespace corvala {

class AnalysisCanvas;

double LookupInterpolate(double V);
double SoftLimit(double Measured, double Nominal);
double SqrtComplement(double X);
double PointAngle(double X1, double Y1, double X2, double Y2);
double PointDistance(double X1, double Y1, double X2, double Y2);
double PointLineDistance(int X1, int Y1, int X2, int Y2, int PX, int PY);
int SignOf(double X);
// Adds Shift to Points[0..High] (indexes beyond the array are left alone).
void OffsetPoints(std::span<QPoint> Points, QPoint Shift, int High);
// Rotates the closed polygon to start at its first topmost point and turns it
// so that it runs the same way every time.
void NormalizePolygon(std::span<QPoint> Points, int Count);
// Draws the dot's closed outline with the canvas's current pen.
void DrawContour(AnalysisCanvas& Canvas, const TDotRec* Dot);

}  // namespace corvala
