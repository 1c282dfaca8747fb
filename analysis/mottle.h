#pragma once
// Mottle: the unevenness of a nominally uniform area, from the spread of
// block means at five scales weighted by the eye's contrast sensitivity.
// Every routine reads columns 0..639 and rows 0..479 of the picture; a
// smaller picture is an AnalysisError.

#include "analysis/picture.h"

namespace corvala {

double CalcMottle(const PictureView& Bitmap, const ProgressCallback& Gauge, int Channel);
double MottleSpectrum(const PictureView& Bitmap, const ProgressCallback& Gauge, int Channel, int Size,
                      bool ShowProgress);
double ChannelMean(const PictureView& Bitmap, int Channel);
double ContrastSensitivity(double F);

}  // namespace corvala
