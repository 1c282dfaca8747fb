#pragma once
// The two analyses of a whole frame instead of its single dots: the mottle of
// a printed area, and the grayscale analysis, which estimates the dot area of
// screens too fine to segment by classifying every pixel against a band
// around the channel's threshold. Plain routines: the measuring window hands
// them its picture and shows what comes back.

#include "analysis/picture.h"

#include <QImage>

#include <optional>

// The mottle reads a 640 x 480 area.
constexpr int kMottleWidth = 640;
constexpr int kMottleHeight = 480;

// A 24-bit (Format_BGR888) picture, as both analyses need.
bool IsAnalysablePicture(const QImage& picture);

// The mottle of a 24-bit picture in the channel the tone levels choose
// (preferring the smallest for plate-type rows 2..7); a picture smaller than
// the area the mottle reads is measured stretched, as the automatic analysis
// stretches it; nothing for a picture of another kind.
std::optional<double> FrameMottle(const QImage& picture, int plateRow, const corvala::ProgressCallback& gauge);

struct GrayscaleRequest {
    int color = 4;     // the plate type's colour; 4 is Auto
    int plateRow = 1;  // gPlateTypeIdx
    bool positive = false;
};

struct GrayscaleOutcome {
    // False for a frame without a screen whose tone is in doubt: no value.
    bool measured = true;
    double dotArea = 0;  // percent
    int channel = 0;
};

// Classifies the pixels of a 24-bit picture, paints the classification into
// `painted` (a picture of the same size, in the picture's own sense on the
// colour channels: ink black, paper white) and gives the border-weighted
// dot area.
GrayscaleOutcome RunGrayscaleAnalysis(const QImage& picture, QImage& painted, const GrayscaleRequest& request,
                                      const corvala::ProgressCallback& gauge);
