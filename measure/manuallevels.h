#pragma once
// The tone levels and the analysed channel of the hand-marked evaluations
// (semi-automatic dot area, single dot, line width): the valley levels of
// every channel and the plate type's colour, or the channel the histograms
// prefer when the colour is Auto.

#include "analysis/picture.h"

// Fills the global levels (`gHistograms`, `gChannelThreshold`,
// `gChannelLevel`) from a Format_BGR888 picture and returns the channel to
// analyse for the plate type's colour and row.
int FindManualLevels(const corvala::PictureView& picture, int plateColor, int plateRow);
