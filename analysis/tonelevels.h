#pragma once
// The first step of every analysis: the tone histograms of the top tenth of
// the frame, their smoothing, and the threshold and level of a channel by the
// valley method (normal) or the peak method (second thresholding).

#include "analysis/analysisrecords.h"
#include "analysis/picture.h"

namespace corvala {

// The intermediate values of the valley method, for diagnostics and tests.
struct ValleyTrace {
    int darkEnd = 0;
    int lightEnd = 0;
    int start = 0;
    int valley = 0;
    int m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    int lo = 0, hi = 0;
    int firstThreshold = 0;
    double darkSharePercent = 0;
    int corrected = 0;
};

void BuildHistograms(const PictureView& Bitmap);
void SmoothHistogram(THistogram& Histogram);
// The same smoothing over 64-bit counts (the grouping squares its bins).
void SmoothHistogram(std::array<std::int64_t, 257>& Histogram);
std::int32_t HistogramLevels(const THistogram& Histogram, const PictureView& Bitmap, int Channel,
                             std::int32_t& Level, ValleyTrace* Trace = nullptr);
std::int32_t HistogramPeakLevels(const THistogram& Histogram, const PictureView& Bitmap, int Channel,
                                 std::int32_t& DarkShare, std::int32_t& Level);
int ChooseByRatio(bool PreferSmallest);

}  // namespace corvala
