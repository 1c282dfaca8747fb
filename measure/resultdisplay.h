#pragma once
// What the measuring window shows of an analysed screen: the texts of its
// result labels (dot area with the tone correction, ruling, dot size and
// diameter, edge and void factors, the diagnostics) and the picture with
// the dots' outlines and raster cells. Plain rules: no widgets.

#include "analysis/analysisrecords.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The candidate screen shown (the fields of `CurrentGroup` the texts use).
struct ShownGroup {
    bool dark = false;
    double meanArea = 0;       // A, square pixels
    double meanPerimeter = 0;
    double period = 0;         // P, pixels
    double meanRedVariance = 0;
    double meanCoreCount = 0;
    double meanBoxFill = 0;
    int count = 0;
};
ShownGroup ShownGroupOf(const corvala::TDotGroup& group);

struct ResultDisplayInput {
    std::optional<ShownGroup> group;
    double areaFraction = 0;   // AreaFraction, 0..1, in the sense of the dot area
    int ppi = 10000;
    bool metric = true;
    int plateRow = 1;          // gPlateTypeIdx
    bool targetMode = false;
    int targetRow = 0;         // the selected row of the target grid
};

struct ResultTexts {
    // False when the dot area found is none the analysis can stand behind
    // (outside 0..100 % or no number): every value but the ruling then
    // stays empty.
    bool measured = true;
    QString dotArea;           // lODotA
    QString lines;             // lOlines
    QString dotSize;           // lODotSize
    QString dotDiameter;       // lODotDiam
    QString edge;              // lOEdge (empty without a group)
    QString voidFactor;        // lOVoid (empty without a group)
    // Label6 .. Label10; empty without a group.
    std::array<QString, 5> diagnostics;
};

// A number with the given field width and decimals, the locale's separator,
// trimmed; "-" for a value that is not finite.
QString ShownNumber(double value, int width, int decimals);

// The decimals of a shown dot size or diameter: whole micrometres or square
// micrometres, hundredths of a mil or square mil.
int LengthDecimals(bool metric);

// The dot area in percent before it is rounded for display.
double ShownDotArea(const ResultDisplayInput& input);
// The same before the plate type's tone correction: what the analysis found.
double MeasuredDotArea(const ResultDisplayInput& input);
// Whether a dot area the analysis found is a dot area at all (0..100 %).
bool IsMeasurableDotArea(double percent);
ResultTexts FormatResults(const ResultDisplayInput& input);

// Draws every dot's outline in red and its raster cell in blue (a cross for
// dark dots, a square for light ones) onto a Format_BGR888 picture.
void PaintResultOverlay(QImage& picture, const corvala::TDotGroup& group);
