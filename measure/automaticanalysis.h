#pragma once
// The automatic analysis of a frozen frame as a plain routine: tone levels,
// channel choice, segmentation, grouping, the fixed-ruling and target-check
// overrides and the raster fit. The measuring window hands it the picture
// and its settings and shows what comes back; tests and benchmarks call it
// without a window.

#include "analysis/analysisrecords.h"
#include "analysis/picture.h"
#include "analysis/unscreenedframe.h"
#include "measure/platetype.h"

#include <QImage>
#include <QString>

#include <functional>

// The reference target's patch whose dot area the target lists: its row in
// the target grid, and the rows whose threshold is raised.
constexpr int kTargetAreaPatchRow = 5;
constexpr int kLastTargetThresholdRow = 5;

struct AnalysisRequest {
    int plateRow = 1;        // gPlateTypeIdx
    TPlateType plate;        // gActPlateType (Color, Criteria, Fuzzy, Thresholding2)
    bool targetMode = false;
    int targetRow = 0;       // the selected row of the target grid
    // The target's dot area of its area patch (cell (1, 5) of the grid).
    std::function<QString()> targetAreaCell;
    bool qm150Camera = false;
    bool fixScreen = false;
    QString lines;           // gsLines
    bool metric = true;
    int ppi = 10000;
};

// What the analysis found. The caller owns `groups` (FreeDotGroups).
struct AnalysisOutcome {
    double areaFraction = 0;  // in the sense of the dot area (ShareInSenseOfDotArea)
    int channel = 0;
    corvala::TDotGroup* groups = nullptr;
    QString label1;          // the area share, two decimals
    QString label2;          // target mode only: the period in hundredths of a millimetre
    QString label3;          // target mode only: "PPI:" and the ruling it implies
};

// The share of a frame in the sense of its dot area, from the share of its
// high pixels in the analysed channel: the colour channels are high where
// the frame is light, the black channel (3) where it is dark; a negative
// plate type's dots are the light regions, a positive one's (and every
// target patch's) the dark ones. Every value read from a share goes
// through it: the area share shown without a screen, the blend near 50 %,
// the target patch, the void factor's test.
double ShareInSenseOfDotArea(double highShare, int channel, bool positive);
// The same from the share of light pixels, whatever the channel.
double DotAreaShareOfLightShare(double lightShare, bool positive);

// The share of a frame without a screen in the sense of its dot area: all
// of it light or all of it dark; no number (not measurable) when its tone
// is in doubt.
double UnscreenedDotAreaShare(corvala::FrameTone tone, bool positive);

// A picture narrower than 640 pixels is analysed as 640 x 480.
constexpr int kNarrowestAnalysedWidth = 640;
QImage WithAnalysedSize(const QImage& picture);

// The period a ticked fixed ruling gives: lines per cm 18..150 in metric
// display, lines per inch 45..400 in inch display; 0 for none.
double FixedRulingPeriod(const QString& lines, bool metric, int ppi);

// Runs the analysis on a Format_BGR888 picture, drawing the dot outlines on
// `canvas` when one is given. Throws AnalysisError and std::invalid_argument
// (a target area that is no number); the raw dots are freed in every case.
AnalysisOutcome RunAutomaticAnalysis(const QImage& picture, corvala::AnalysisCanvas* canvas,
                                     const AnalysisRequest& request, const corvala::ProgressCallback& gauge);
