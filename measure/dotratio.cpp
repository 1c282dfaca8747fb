/*
 * Computes how much of a square ruling cell a centred round dot covers, and shows it as a
 * percentage for a marked dot.
 */
#include "measure/dotratio.h"

#include "analysis/analysishelpers.h"
#include "app/qavdata.h"

#include <cmath>
#include <numbers>

std::optional<double> DotCellRatio(double radius, double side)
{
    // Written as a negation so that NaN is refused too.
    if (!(side > 0))
        return std::nullopt;
    const double r = std::abs(radius);
    const double c = side / 2.0;
    const double circle = std::numbers::pi * r * r;
    if (r < c)
        return circle / (side * side);
    // From c times root 2 on the circle holds the whole cell; the four edge
    // segments taken off below would overlap at the corners.
    if (r >= c * std::numbers::sqrt2)
        return 1.0;
    // alpha is half the angle the cell edge cuts from the circle, so each segment is a sector less
    // its triangle. For side 2 and radius 1.2 a segment is about 0.18 and the ratio 0.95.
    const double alpha = corvala::PointAngle(0.0, 0.0, c, std::sqrt(r * r - c * c));
    const double segment = r * r * alpha - c * r * std::sin(alpha);
    return (circle - 4.0 * segment) / (side * side);
}

std::optional<QString> EstimatedDotAreaText(const TDotMark& dot, const std::array<QPoint, 5>& rulingPoly)
{
    // A coordinate of zero or less in the mark or the first corner gives no text.
    if (dot.X <= 0 || dot.Y <= 0 || rulingPoly[0].x() <= 0 || rulingPoly[0].y() <= 0)
        return std::nullopt;
    const double side = std::abs(
        corvala::PointDistance(rulingPoly[0].x(), rulingPoly[0].y(), rulingPoly[1].x(), rulingPoly[1].y()));
    const std::optional<double> ratio = DotCellRatio(dot.Radius, side);
    if (!ratio)
        return std::nullopt;
    return DotToDecimalSep(QString::number(100.0 * *ratio, 'f', 1));
}
