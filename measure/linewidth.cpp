/*
 * Measures the mean distance between the two edges of a printed line. MeasureLineWidth orders and
 * checks the drawn edges, fits a line through each, lays a band of fixed physical length along
 * them and hands start rows, length and search window to ScanLineWidth. That reads tone from the
 * input picture through EdgeScanner and draws red into a copy, so the drawing never changes the
 * counts. A refused pair of edges returns before the copy is made.
 */
#include "measure/linewidth.h"

#include "analysis/analysishelpers.h"
#include "analysis/analysisrecords.h"
#include "analysis/picture.h"
#include "app/qavdata.h"
#include "measure/manuallevels.h"
#include "measure/picturetools.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace corvala;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr QRgb kEdgeRed = 0xFFFF0000u;
constexpr int kBandTop = 20;
constexpr int kLeftLineRow = 10;
constexpr int kPolarityRows = 10;

struct Edge {
    QPoint top;
    QPoint bottom;
};

// The upper point first; a vertical edge is tipped by one pixel so that it
// has a slope.
Edge Ordered(QPoint a, QPoint b)
{
    // An edge from (100, 20) to (100, 200) ends with bottom x 101 and so slope 180; LineFit::XAt
    // divides by the slope.
    Edge edge = a.y() <= b.y() ? Edge{a, b} : Edge{b, a};
    if (edge.top.x() == edge.bottom.x())
        edge.bottom.rx() += 1;
    return edge;
}

double AngleOf(const Edge& e)
{
    return PointAngle(e.top.x(), e.top.y(), e.bottom.x(), e.bottom.y());
}

class EdgeScanner {
public:
    EdgeScanner(const PictureView& view, int threshold, int channel)
        : view(view), threshold(threshold), channel(channel)
    {
    }

    // Pixels of row y from x0 to x1 below the threshold, inside the picture.
    int DarkCount(int y, int x0, int x1) const
    {
        int count = 0;
        // Both ends count, so a window of ±m holds 2m + 1 pixels; column 0 is left out. Rows are
        // not checked here: callers ask RowInside first.
        for (int x = std::max(x0, 1); x <= std::min(x1, view.width - 1); ++x)
            if (channelValue(view.row(y) + 3 * x, channel) < threshold)
                ++count;
        return count;
    }
    bool RowInside(int y) const { return y >= 0 && y < view.height; }
    bool ColumnInside(int x) const { return x >= 0 && x < view.width; }

private:
    const PictureView& view;
    int threshold;
    int channel;
};

struct Scan {
    int leftStart = 0;   // Y0
    int rightStart = 0;  // Y3
    double length = 0;
    LineFit left;
    LineFit right;
    // Half-width of the first edge search, a quarter of the distance between the drawn edges.
    int window = 0;      // M
};

// +1 when the line is darker than the threshold, -1 when lighter.
int Polarity(const EdgeScanner& scanner, const Scan& scan)
{
    int dark = 0;
    int span = 0;
    for (int k = 0; k < kPolarityRows; ++k) {
        const int y = scan.leftStart + k;
        if (!scanner.RowInside(y))
            continue;
        const int x0 = scan.left.XAt(y);
        const int x1 = scan.right.XAt(scan.rightStart + k);
        dark += scanner.DarkCount(y, x0, x1);
        span += x1 - x0;
    }
    // With 400 pixels of span, 310 dark ones are below 320 and make the line light. When no row
    // lies inside the picture both sums are 0 and the line counts as dark.
    return dark < 0.8 * span ? -1 : 1;
}

double ScanLineWidth(const EdgeScanner& scanner, const Scan& scan, AnalysisCanvas& canvas)
{
    const int polarity = Polarity(scanner, scan);
    const int m = scan.window;
    const int fine = m / 4;
    canvas.setPenColor(kEdgeRed);
    canvas.moveTo(scan.left.XAt(scan.leftStart), scan.leftStart);
    canvas.lineTo(scan.left.XAt(scan.leftStart + scan.length), roundHalfEvenInt(scan.leftStart + scan.length));
    canvas.moveTo(scan.right.XAt(scan.rightStart), scan.rightStart);
    canvas.lineTo(scan.right.XAt(scan.rightStart + scan.length), roundHalfEvenInt(scan.rightStart + scan.length));

    double sum = 0;
    int rows = 0;
    const int last = static_cast<int>(std::trunc(scan.length));
    for (int k = 0; k <= last; ++k) {
        const int yl = scan.leftStart + k;
        const int yr = scan.rightStart + k;
        int xl = scan.left.XAt(yl);
        int xr = scan.right.XAt(yr);
        // Only rows where both edges lie inside the picture are measured.
        if (!scanner.RowInside(yl) || !scanner.RowInside(yr) || !scanner.ColumnInside(xl) ||
            !scanner.ColumnInside(xr))
            continue;
        // For a dark line starting at column 103, with xl = 100 and m = 10, columns 90 to 110 hold
        // 8 dark pixels, so xl moves by 2 to 102. For a light line polarity reverses the step,
        // because the dark pixels are then the ground.
        xl += polarity * (m - scanner.DarkCount(yl, xl - m, xl + m));
        // A second pass in a window a quarter as wide depends less on tone far from the edge; a
        // point already right stays put.
        xl += polarity * (fine - scanner.DarkCount(yl, xl - fine, xl + fine));
        canvas.setPixel(xl, yl, kEdgeRed);
        xr -= polarity * (m - scanner.DarkCount(yr, xr - m, xr + m));
        xr -= polarity * (fine - scanner.DarkCount(yr, xr - fine, xr + fine));
        canvas.setPixel(xr, yr, kEdgeRed);
        // The refined points are the last ground pixels beside a dark line
        // and the line's own outer pixels of a light one; the edges lie half
        // a pixel on, so both polarities measure the same width.
        const double edgeLeft = xl + polarity * 0.5;
        const double edgeRight = xr - polarity * 0.5;
        // The two starts face each other across the band, so yl and yr may differ: on a tilted
        // line the distance is taken across the line, not along a picture row.
        sum += PointDistance(edgeLeft, yl, edgeRight, yr);
        ++rows;
    }
    canvas.setPenColor(qRgb(0, 0, 0));
    return rows > 0 ? sum / rows : 0.0;
}

}  // namespace

int LineFit::XAt(double y) const
{
    // Needs a slope other than 0, which the tipped vertical edges and kShortestEdgeRows see to.
    return roundHalfEvenInt((y - intercept) / slope);
}

LineFit LineCoefficients(double a, double b, double c, double d)
{
    if (a == c)
        return {0.0, a};
    const double slope = (d - b) / (c - a);
    return {slope, b - slope * a};
}

LineWidthOutcome MeasureLineWidth(const QImage& picture, const LineWidthInput& input)
{
    LineWidthOutcome outcome;
    const Edge left = Ordered(input.edges[0], input.edges[1]);
    const Edge right = Ordered(input.edges[2], input.edges[3]);
    if (std::abs(left.bottom.y() - left.top.y()) < kShortestEdgeRows ||
        std::abs(right.bottom.y() - right.top.y()) < kShortestEdgeRows) {
        outcome.refusedText = kShortEdgeText;
        return outcome;
    }
    if (right.top.x() < left.top.x() || left.bottom.x() > right.bottom.x()) {
        outcome.refusedText = kCrossedEdgesText;
        return outcome;
    }

    const double angle = (AngleOf(left) + AngleOf(right)) / 2.0;
    Scan scan;
    scan.left = LineCoefficients(left.top.x(), left.top.y(), left.bottom.x(), left.bottom.y());
    scan.right = LineCoefficients(right.top.x(), right.top.y(), right.bottom.x(), right.bottom.y());
    // Horizontal distance between the midpoints: edges running from x 100 to 110 and from 200 to
    // 210 give 100, and so a window of 25.
    const double w0 = std::abs((left.top.x() + left.bottom.x()) / 2.0 - (right.top.x() + right.bottom.x()) / 2.0);
    // Pixels per millimetre times millimetres: 10000 ppi and 1000 µm give about 393.7 pixels.
    const double bandLength = input.ppi / 25.4 * input.lineLength / 1000.0;

    std::array<QPoint, 5>& band = outcome.band;
    band[0] = QPoint(scan.left.XAt(kLeftLineRow), kBandTop);
    band[1] = band[0] + AngleStep(angle, bandLength);
    const QPoint across = AngleStep(angle + kPi / 2.0, w0);
    band[2] = band[1] - across;
    band[3] = band[0] - across;
    band[4] = band[0];

    const PictureView view = viewOf(picture);
    outcome.channel = FindManualLevels(view, input.plateColor, input.plateRow);
    outcome.picture = picture.copy();
    ImageCanvas canvas(outcome.picture);
    // Only the band's start rows and its length enter the scan; the columns come from the two
    // fitted lines.
    scan.leftStart = band[0].y();
    scan.rightStart = band[3].y();
    scan.length = PointDistance(band[0].x(), band[0].y(), band[1].x(), band[1].y());
    scan.window = roundHalfEvenInt(w0 / 4.0);
    const EdgeScanner scanner(view, gChannelThreshold[size_t(outcome.channel)], outcome.channel);
    outcome.widthPixels = ScanLineWidth(scanner, scan, canvas);
    return outcome;
}

double LineWidthMicrometres(double pixels, int ppi)
{
    return 25400.0 * pixels / ppi;
}

QString LineWidthText(double pixels, int ppi, bool metric)
{
    // 100 pixels at 10000 ppi are 254 µm or 10 mils.
    const double value = metric ? LineWidthMicrometres(pixels, ppi) : 1000.0 * pixels / ppi;
    return DotToDecimalSep(QString::number(value, 'f', metric ? 1 : 4));
}
