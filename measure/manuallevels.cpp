/*
 * Computes the histograms and tone levels of a picture's channels, then picks the channel to
 * analyse.
 */
#include "measure/manuallevels.h"

#include "analysis/tonelevels.h"
#include "measure/platetype.h"

using namespace corvala;

int FindManualLevels(const PictureView& picture, int plateColor, int plateRow)
{
    BuildHistograms(picture);
    for (int c = 0; c < 4; ++c) {
        SmoothHistogram(gHistograms[size_t(c)]);
        gChannelThreshold[size_t(c)] = HistogramLevels(gHistograms[size_t(c)], picture, c, gChannelLevel[size_t(c)]);
    }
    // All four channels are filled by now; a fixed colour only decides the returned index.
    if (plateColor != kAutoColor)
        return plateColor;
    return ChooseByRatio(plateRow > 1 && plateRow < 8);
}
