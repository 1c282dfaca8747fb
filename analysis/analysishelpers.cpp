/*
 * Supplies the analysis with small calculations: a corrected value read off the LookupX and
 * LookupY tables, a measured fraction eased towards a nominal one, plane angles and distances, and
 * the shifting, ordering and drawing of outlines. Nothing is kept between calls; the tables are
 * the shared state read here, so a change to LookupY shows in the next interpolation.
 */
#include "analysis/analysishelpers.h"

#include "analysis/picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace corvala {

double LookupInterpolate(double V)
{
    // The clamps return the table's X values, not its corrected Y values.
    if (V <= LookupX[0])
        return LookupX[0];
    if (V >= LookupX[24])
        return LookupX[24];
    std::size_t k = 1;
    while (k < 24 && !(LookupX[k] > V))
        ++k;
    const double x0 = LookupX[k - 1];
    const double x1 = LookupX[k];
    const double y0 = LookupY[k - 1];
    const double y1 = LookupY[k];
    const double slope = (y1 - y0) / (x1 - x0);
    return slope * V + (x1 * y0 - x0 * y1) / (x1 - x0);
}

double SoftLimit(double Measured, double Nominal)
{
    const double p = Nominal / 100.0;
    const double d = p - Measured;
    if (std::fabs(d) > 0.03)
        return Measured;
    const double ratio = d / 0.03;
    const double s = 0.03 * ratio * ratio;
    return p > Measured ? p - s : p + s;
}

double SqrtComplement(double X)
{
    const double rest = 100.0 - X;
    return rest <= 0.0 ? 0.0 : std::sqrt(rest);
}

// The result is in radians, from -pi/2 to 3*pi/2, because atan covers the right half plane and pi
// is added for the left. Two equal points give 3*pi/2.
double PointAngle(double X1, double Y1, double X2, double Y2)
{
    const double u = X2 - X1;
    const double v = Y2 - Y1;
    if (u == 0.0)
        return v > 0.0 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0;
    const double angle = std::atan(v / u);
    return u < 0.0 ? angle + std::numbers::pi : angle;
}

double PointDistance(double X1, double Y1, double X2, double Y2)
{
    return std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2));
}

double PointLineDistance(int X1, int Y1, int X2, int Y2, int PX, int PY)
{
    const double dx = static_cast<double>(X2) - X1;
    const double dy = static_cast<double>(Y2) - Y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0)
        return PointDistance(X1, Y1, PX, PY);
    const double d1 = PointDistance(X1, Y1, PX, PY);
    const double d2 = PointDistance(X2, Y2, PX, PY);
    // The perpendicular distance is signed by side: for the line (0,0) to (10,0), the point (5,3)
    // gives 3 and (5,-3) gives -3. The fallback to the nearer end is unsigned.
    if (length > d1 && length > d2)
        return (-dy * (PX - X1) + dx * (PY - Y1)) / length;
    return d1 < d2 ? d1 : d2;
}

int SignOf(double X)
{
    if (X > 0.0)
        return 1;
    if (X < 0.0)
        return -1;
    return 0;
}

void OffsetPoints(std::span<QPoint> Points, QPoint Shift, int High)
{
    const int last = std::min<int>(High, static_cast<int>(Points.size()) - 1);
    for (int i = 0; i <= last; ++i)
        Points[static_cast<std::size_t>(i)] += Shift;
}

void NormalizePolygon(std::span<QPoint> Points, int Count)
{
    Count = std::min<int>(Count, static_cast<int>(Points.size()));
    if (Count < 3)
        return;
    const auto first = Points.begin();
    const auto end = first + Count;
    const auto topmost = std::min_element(first, end, [](const QPoint& a, const QPoint& b) {
        return a.y() < b.y();
    });
    std::rotate(first, topmost, end);
    if (Points[1].x() < Points[static_cast<std::size_t>(Count - 1)].x()) {
        // Index 0 is left out of the swaps, so the topmost point stays the start while the rest
        // reverse.
        for (int i = 1; i <= Count / 2; ++i)
            std::swap(Points[static_cast<std::size_t>(i)], Points[static_cast<std::size_t>(Count - i)]);
    }
}

void DrawContour(AnalysisCanvas& Canvas, const TDotRec* Dot)
{
    if (!Dot || !Dot->ClosedOutline)
        return;
    std::vector<QPoint> outline;
    for (const TEdgePoint* p = Dot->ClosedOutline; p; p = p->Next)
        outline.emplace_back(p->X, p->Row);
    Canvas.polygon(outline.data(), static_cast<int>(outline.size()));
}

}  // namespace corvala
