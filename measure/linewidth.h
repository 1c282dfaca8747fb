#pragma once
// The width of a printed line between its two hand-drawn edges, without the
// window: both edges are refined row by row from the picture's tone over a
// band of fixed physical length, and the mean distance between them is the
// width.

#include <QImage>
#include <QPoint>
#include <QString>

#include <array>

// The line y = slope x + intercept through (a, b) and (c, d); for a = c the
// slope is 0 and the intercept a.
struct LineFit {
    double slope = 0;
    double intercept = 0;
    // The line's x at row y.
    int XAt(double y) const;
};
LineFit LineCoefficients(double a, double b, double c, double d);

struct LineWidthInput {
    // Left edge 0-1, right edge 2-3, in pixels of the unzoomed picture.
    std::array<QPoint, 4> edges{};
    int ppi = 10000;
    int lineLength = 1000;  // the band's length in micrometres
    int plateColor = 4;     // gActPlateType.Color
    int plateRow = 1;       // gPlateTypeIdx
};

struct LineWidthOutcome {
    // The message text that refuses the edges (0: measured).
    int refusedText = 0;
    int channel = 0;
    double widthPixels = 0;
    // The band's corners, closed (point 4 = point 0).
    std::array<QPoint, 5> band{};
    // The picture with the refined edges drawn in red.
    QImage picture;
};

// Message texts of the refusals.
inline constexpr int kShortEdgeText = 92;
inline constexpr int kCrossedEdgesText = 93;
// An edge must span this many rows.
inline constexpr int kShortestEdgeRows = 50;

// Measures on a Format_BGR888 picture.
LineWidthOutcome MeasureLineWidth(const QImage& picture, const LineWidthInput& input);

// The width in the unit of display: micrometres with one decimal or mils with four.
QString LineWidthText(double pixels, int ppi, bool metric);
double LineWidthMicrometres(double pixels, int ppi);
