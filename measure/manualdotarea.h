#pragma once
// The hand-marked dot measurements of the measuring window without the
// window: the semi-automatic dot area (four dots of a 2 x 2 block found from
// one drawn dot and one ruling side, or up to ten selected dots), the single
// dot, and the values both show for a screen period and a dot size.
//
// The marks arrive as display points of the picture at its zoom level; the
// evaluations turn them into picture pixels and draw on a copy of the whole
// picture, so the dot growth reads its marks from a store of the picture's
// own size at every zoom level.

#include "analysis/picture.h"
#include "measure/picturetools.h"

#include <QImage>
#include <QString>

// The result labels for a period and a dot size in pixels of the picture.
struct ManualValueTexts {
    QString dotArea;      // lODotA: per cent, two decimals; empty for period 0 or above 100 %
    QString dotSize;      // lODotSize: square micrometres or square mils
    QString lines;        // lOlines: lines/cm or lines/inch; empty for period 0
    QString dotDiameter;  // lODotDiam: micrometres or mils
};
// The size of a picture pixel in pixels of the calibration `ppi`, as the
// automatic analysis sees the picture: 1 for a picture 640 pixels wide or
// wider (analysed at its own size), more for a narrower one (analysed
// stretched to 640).
double ManualPixelScale(int pictureWidth);
// Dot size and diameter take the decimals of the automatic analysis's.
ManualValueTexts ManualValues(double period, double dotPixels, int pictureWidth, int ppi, bool metric);

struct ManualSettings {
    int plateColor = 4;   // gActPlateType.Color
    int plateRow = 1;     // gPlateTypeIdx
    bool fixScreen = false;
    QString lines;        // gsLines
    bool metric = true;
    int ppi = 10000;
    double factor = 1.2;  // [Flex] Manrange / 100
};

// The cell side a ticked fixed ruling gives, rounded to pixels; 0 when the
// ruling is outside its range.
int FixedCellSide(const QString& lines, bool metric, int ppi);

struct ManualOutcome {
    // The levels were found: `channel` is the analysed channel.
    bool levelsFound = false;
    int channel = 0;
    // The marks were evaluated: the zoom level is 0 afterwards, `picture`
    // is to be shown and the values of `period` and `dotPixels`.
    bool measured = false;
    bool multiDot = false;
    QImage picture;
    double period = 0;
    double dotPixels = 0;
    // The dots grown from the marks: with none the values are no measurement.
    int dotsFound = 0;
};

// The semi-automatic dot area from the marks of `tools` (24-bit picture).
ManualOutcome MeasureSemiAutoDotArea(const QImage& picture, TPictureTools& tools, int zoomLevel,
                                     const ManualSettings& settings, const corvala::ProgressCallback& gauge);
// One drawn dot against its drawn ruling side (24-bit picture).
ManualOutcome MeasureManualSingleDot(const QImage& picture, TPictureTools& tools, int zoomLevel,
                                     const ManualSettings& settings);
