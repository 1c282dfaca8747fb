/*
 * Inverts a drag line, a cross and rings directly in the picture's bytes. Each shape is collected
 * as a list of points, inverted by Invert, and the list is emptied for the next one. Where two
 * shapes cross, the pixel is inverted twice and shows the picture's own colour.
 */
#include "measure/pictureoverlay.h"

#include "analysis/picture.h"
#include "platform/numbers.h"

#include <algorithm>
#include <vector>

namespace {
using Pixels = std::vector<QPoint>;

// Collects the pixels a line covers, by the same rule as every line the
// analysis draws (the end point is left out).
class PixelCollector : public corvala::AnalysisCanvas {
public:
    explicit PixelCollector(Pixels& out) : out(out) {}
    int width() const override { return 0; }
    int height() const override { return 0; }
    QRgb pixel(int, int) const override { return 0; }
    void setPixel(int, int, QRgb) override {}
    void drawIndexed(const std::uint8_t*, int, int, qsizetype, const QRgb*) override {}

protected:
    void plot(int x, int y) override { out.emplace_back(x, y); }

private:
    Pixels& out;
};

void LinePixels(QPoint from, QPoint to, Pixels& out)
{
    PixelCollector collector(out);
    collector.moveTo(from.x(), from.y());
    collector.lineTo(to.x(), to.y());
}

// Walks one eighth of the circle from (radius, 0) to the diagonal and mirrors each point
// eightfold; `error` decides when x steps inwards. Radius 5 gives (5,0), (5,1), (5,2) and (4,3).
void CirclePixels(QPoint centre, int radius, Pixels& out)
{
    if (radius <= 0)
        return;
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        for (QPoint p : {QPoint(x, y), QPoint(y, x), QPoint(-y, x), QPoint(-x, y), QPoint(-x, -y), QPoint(-y, -x),
                         QPoint(y, -x), QPoint(x, -y)})
            out.push_back(centre + p);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

// Each shape inverts each of its pixels once, whatever the other shapes do.
void Invert(QImage& picture, Pixels& pixels)
{
    // Sorting puts equal points side by side, as std::unique needs. CirclePixels emits (radius, 0)
    // twice, and a second inversion would undo the first.
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    for (QPoint p : pixels) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= picture.width() || p.y() >= picture.height())
            continue;
        uchar* pixel = picture.scanLine(p.y()) + 3 * p.x();
        for (int i = 0; i < 3; ++i)
            pixel[i] = uchar(~pixel[i]);
    }
    pixels.clear();
}
}  // namespace

void InvertCursorOverlay(QImage& picture, QPoint at, QPoint dragStart, bool rings, int radius)
{
    // Invert writes three bytes per pixel, so other formats are left untouched.
    if (at.x() <= 0 || at.y() <= 0 || picture.format() != QImage::Format_BGR888)
        return;
    Pixels pixels;
    // A start of (0, 0) means that no drag runs, so there is no line to draw.
    if (dragStart.x() > 0 && dragStart.y() > 0) {
        LinePixels(dragStart, at, pixels);
        Invert(picture, pixels);
    }
    if (!rings)
        return;
    LinePixels(at - QPoint(radius, 0), at + QPoint(radius, 0), pixels);
    Invert(picture, pixels);
    LinePixels(at - QPoint(0, radius), at + QPoint(0, radius), pixels);
    Invert(picture, pixels);
    // Radius 10 gives rings of 10, 8, 6, 4, 2 and 0; CirclePixels adds nothing for the last.
    for (int i = 0; i <= 5; ++i) {
        CirclePixels(at, int(corvala::roundHalfEven(radius - i * radius / 5.0)), pixels);
        Invert(picture, pixels);
    }
}
