/*
 * Turns the top tenth of a picture into tone histograms and derives a threshold and a level from
 * one of them. BuildHistograms fills the shared gHistograms and gChannelMean, so it has to run
 * before ChooseByRatio, which picks a channel from those sums. HistogramLevels places the
 * threshold in the valley between the dark and the light tones and, for plate types other than 1,
 * refines it on picture rows. HistogramPeakLevels starts from the tallest peak instead and
 * iterates towards a stable threshold without reading the picture. Almost all averaging goes
 * through weightedMean, whose fallback covers empty ranges.
 */
#include "analysis/tonelevels.h"

#include "analysis/exactround.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvala {

namespace {

constexpr int kRefinementFirstRow = 100;
constexpr int kRefinementLastRow = 195;
constexpr int kRefinementRowStep = 5;
constexpr int kRefinementColumnInset = 50;
constexpr int kRunLengthToCount = 5;

// Σ i·w(i) / Σ w(i) over first..last in integers, or fallback when Σ w = 0.
template <typename Weight>
std::int32_t weightedMean(int first, int last, std::int32_t fallback, Weight weight)
{
    std::int64_t moment = 0;
    std::int64_t total = 0;
    for (int i = first; i <= last; ++i) {
        const std::int64_t w = weight(i);
        moment += static_cast<std::int64_t>(i) * w;
        total += w;
    }
    if (total == 0)
        return fallback;
    // The division cuts the fraction off: weights 1 and 3 on bins 10 and 11 give 43 / 4 = 10. An
    // empty range leaves the total at zero and has already returned the fallback.
    return static_cast<std::int32_t>(moment / total);
}

// An empty range (first > last) passes the check whatever its bounds, since nothing is read, and
// yields the fallback. Bin 256 is allowed because a THistogram has 257 entries; a caller with a
// 256-bin array must cap last at 255 itself.
std::int32_t countsMean(const std::int32_t* h, int first, int last, std::int32_t fallback)
{
    // The measuring program ran with range checks: a bin outside the
    // histogram stops the analysis instead of reading beside it.
    if (first <= last && (first < 0 || last > 256))
        throw AnalysisError(QStringLiteral("Range check error: histogram bins %1..%2").arg(first).arg(last));
    return weightedMean(first, last, fallback, [h](int i) { return static_cast<std::int64_t>(h[i]); });
}

// Asking for two neighbours above five keeps a single stray bin from being taken for the end of
// the tone range.
bool tallPair(const THistogram& h, int i, int j)
{
    return h[static_cast<std::size_t>(i)] > 5 && h[static_cast<std::size_t>(j)] > 5;
}

// Every count enters the start value through its low 16 bits read as a
// signed number, as the measuring program always did.
std::int64_t sixteenBitWeight(std::int32_t count)
{
    // A count of 40000 reads as -25536 and weighs 25536, while 65536 weighs nothing.
    const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(count & 0xFFFF));
    return std::abs(static_cast<std::int32_t>(low));
}

struct ToneCorrectionWalk {
    const THistogram& h;
    int lowEnd;
    int highEnd;

    // The first bin of the tallest count in t..highEnd.
    int peakAbove(int t) const
    {
        int at = t;
        for (int i = t + 1; i <= highEnd; ++i)
            if (h[i] > h[at])
                at = i;
        return at;
    }

    // The sign of correction gives the direction and step the slope limit; zero leaves t alone. A
    // larger step shortens the downward walk, which needs drops above it, but lengthens the upward
    // walk, which goes on while each rise stays below it.
    int walk(int t, double correction, double step) const
    {
        if (correction < 0) {
            while (t > lowEnd && h[t] - h[t - 1] > step)
                --t;
        } else if (correction > 0) {
            // The upward walk stops at the light population's rising flank.
            // Where that flank never rises by a full step (the few blurred
            // holes of a dark picture), the walk runs over the light peak
            // and would call the paper itself dark: the valley stands then.
            const int lightPeak = peakAbove(t);
            const int valley = t;
            while (t < highEnd && h[t + 1] - h[t] < step)
                ++t;
            if (t > lightPeak)
                return valley;
        }
        return t;
    }
};

// The valley threshold refined on the picture: the means of the dark and the
// light values of runs longer than five pixels in rows 100..195.
std::int32_t refineOnBitmap(const PictureView& bitmap, int channel, int t, int lightEnd,
                            double thresholdPosition)
{
    if (bitmap.height <= kRefinementLastRow)
        throw AnalysisError(QStringLiteral("The picture is too small for the analysis: %1 rows, at least %2 needed.")
                                .arg(bitmap.height)
                                .arg(kRefinementLastRow + 1));
    // Midpoint between t and lightEnd, rounded up: 240 and 121 give 181. Values from t to l2
    // belong to neither population and end both kinds of run.
    const int l2 = lightEnd - (lightEnd - t) / 2;
    std::array<std::int32_t, 256> local{};
    // From 100 columns on, lastColumn is at least the inset. A narrower picture counts nothing,
    // and both means below take their fallbacks.
    const bool columns = bitmap.width > 99;
    const int lastColumn = bitmap.width - kRefinementColumnInset;
    for (int y = kRefinementFirstRow; y <= kRefinementLastRow && columns; y += kRefinementRowStep) {
        const std::uint8_t* row = bitmap.row(y);
        auto valueAt = [&](int x) { return channelValue(row + 3 * x, channel); };
        // Starts are stored as x + 1, so a run's first pixel is left out. A dark run over 60..66
        // stores 61 and ends at 67; 67 - 61 = 6 passes, and 61..66 are counted. Zero can mean "no
        // run" because x starts at 50.
        auto countRun = [&](int& storedStart, int x) {
            if (storedStart != 0 && x - storedStart > kRunLengthToCount) {
                for (int c = storedStart; c <= x - 1; ++c)
                    ++local[static_cast<std::size_t>(valueAt(c))];
            }
            storedStart = 0;
        };
        int darkStart = 0;
        int lightStart = 0;
        for (int x = kRefinementColumnInset; x <= lastColumn; ++x) {
            const int v = valueAt(x);
            if (v < t) {
                if (darkStart == 0)
                    darkStart = x + 1;
                countRun(lightStart, x);
            } else if (v > l2) {
                if (lightStart == 0)
                    lightStart = x + 1;
                countRun(darkStart, x);
            } else {
                countRun(lightStart, x);
                countRun(darkStart, x);
            }
        }
    }
    const std::int32_t md = countsMean(local.data(), 0, std::min(t, 255), t / 2);
    const std::int32_t ml = countsMean(local.data(), std::max(l2, 0), 255, (l2 + 255) / 2);
    // The position is measured down from the light mean: with ml 200, md 60 and a position of 0.4
    // the threshold is 200 - 56 = 144.
    return ml - static_cast<std::int32_t>(roundDecimalTimes(thresholdPosition, ml - md));
}

template <typename Count>
void smoothBins(Count* h)
{
    // The means must read the old counts; smoothing in place would feed bins already averaged into
    // their neighbours.
    Count unsmoothed[257];
    std::copy(h, h + 257, unsmoothed);
    const Count* u = unsmoothed;
    auto mean5 = [u](int i) { return (u[i - 2] + u[i - 1] + u[i] + u[i + 1] + u[i + 2]) / 5; };
    h[0] = (u[0] + u[1] + u[2]) / 3;
    h[1] = (u[0] + u[1] + u[2] + u[3]) / 4;
    for (int i = 2; i <= 251; ++i)
        h[i] = mean5(i);
    h[254] = mean5(253);
    h[255] = mean5(252);
}

}  // namespace

void BuildHistograms(const PictureView& Bitmap)
{
    gChannelMean = {};
    // Only bins 0..255 are cleared and counted; the extra bin 256 keeps what it held.
    for (auto& histogram : gHistograms)
        std::fill(histogram.begin(), histogram.begin() + 256, 0);
    double sums[3] = {0, 0, 0};
    // A picture of fewer than ten rows gives no rows here and leaves the histograms empty.
    const int rows = Bitmap.height / 10;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* p = Bitmap.row(y);
        for (int x = 0; x < Bitmap.width; ++x, p += 3) {
            const int b = p[0];
            const int g = p[1];
            const int r = p[2];
            ++gHistograms[0][b];
            ++gHistograms[1][g];
            ++gHistograms[2][r];
            // The fourth histogram rises with darkness: a pixel of 10, 60, 200 falls into bin 55.
            ++gHistograms[3][255 - std::max({b, g, r})];
            if (std::min({b, g, r}) < 128) {
                sums[0] += b;
                sums[1] += g;
                sums[2] += r;
            }
        }
    }
    // These are sums, not divided by a pixel count. All three run over the same pixels, those with
    // at least one channel below 128, so their ratios equal those of the means.
    gChannelMean = {sums[0], sums[1], sums[2]};
}

void SmoothHistogram(THistogram& Histogram)
{
    // Five counts of up to 2^31 each would overflow 32 bits while summed.
    std::array<std::int64_t, 257> wide;
    std::copy(Histogram.begin(), Histogram.end(), wide.begin());
    smoothBins(wide.data());
    // A mean of 32-bit counts fits into 32 bits again, so narrowing loses nothing.
    for (std::size_t i = 0; i < 256; ++i)
        Histogram[i] = static_cast<std::int32_t>(wide[i]);
}

void SmoothHistogram(std::array<std::int64_t, 257>& Histogram)
{
    smoothBins(Histogram.data());
}

// Level and Trace are set from the histogram threshold, before the refinement on the picture; only
// the return value carries the refinement.
std::int32_t HistogramLevels(const THistogram& h, const PictureView& Bitmap, int Channel, std::int32_t& Level,
                             ValleyTrace* Trace)
{
    const TPlatetype& row = CurrentPlateTypeRow();

    // Bins 0 and 255 are left out, so a pile-up at either end cannot set the scale for the weights
    // and correction steps below.
    const std::int32_t peak = *std::max_element(h.begin() + 1, h.begin() + 255);

    int darkEnd = 160;
    for (int i = 0; i <= 159; ++i) {
        if (tallPair(h, i, i + 1)) {
            darkEnd = i;
            break;
        }
    }

    int lightEnd = (row.Algorithmus & 0x80) ? 255 : 240;
    // darkEnd is at most 160 and the search starts at 240 or above, so at least ten bins remain
    // between the two ends.
    while (lightEnd > darkEnd + 10 && !tallPair(h, lightEnd, lightEnd - 1))
        --lightEnd;

    int c = weightedMean(darkEnd, lightEnd, (lightEnd + 2 * darkEnd) / 3,
                         [&h](int i) { return sixteenBitWeight(h[static_cast<std::size_t>(i)]); });

    const int start = c;
    // Slides downhill from the start value. A step needs two falling bins in a row, so counts 90,
    // 60, 40, 45 stop the walk at 60, one bin before the lowest. If this loop moves, the next
    // cannot, because the bin just left is higher. The limits on c keep the look-ahead inside the
    // histogram.
    while (c > 2 && h[c - 1] < h[c] && h[c - 2] < h[c - 1])
        --c;
    while (c < 250 && h[c + 1] < h[c] && h[c + 2] < h[c + 1])
        ++c;

    const std::int32_t* bins = h.data();
    // The order matters: m2 starts from m1, and m4 ends at a bound taken from m2. Each side thus
    // gets two means with different cuts near the valley, and their averages bound the search
    // range lo..hi.
    const std::int32_t m1 = countsMean(bins, darkEnd + 1, c - (c - darkEnd) / 4, darkEnd);
    const std::int32_t m2 = countsMean(bins, (m1 + c) / 2, lightEnd - 1, lightEnd);
    const std::int32_t m3 = countsMean(bins, c + (c - darkEnd) / 4, lightEnd - 1, lightEnd);
    const std::int32_t m4 = countsMean(bins, darkEnd + 1, (m2 + c) / 2, darkEnd);
    const int hi = (m2 + m3) / 2;
    const int lo = (m1 + m4) / 2;

    double moment = 0;
    double weights = 0;
    for (int i = std::max(lo, 0); i <= std::min(hi, 256); ++i) {
        const std::int64_t gap = static_cast<std::int64_t>(peak) - h[static_cast<std::size_t>(i)];
        // Emptier bins pull the threshold harder, damped by the logarithm: with a peak of 1000 an
        // empty bin weighs 3 and a bin of 900 weighs 2. Gaps of one or less would give a zero
        // weight or no valid logarithm.
        if (gap > 1) {
            const double w = std::log10(static_cast<double>(gap));
            moment += i * w;
            weights += w;
        }
    }
    int t = weights > 0 ? roundHalfEvenInt(moment / weights) : (lo + hi) / 2;
    const int firstThreshold = t;

    std::int64_t below = 0;
    std::int64_t total = 0;
    for (int i = 0; i <= 255; ++i) {
        total += h[static_cast<std::size_t>(i)];
        if (i < t)
            below += h[static_cast<std::size_t>(i)];
    }
    const double p = total != 0 ? 100.0 * static_cast<double>(below) / static_cast<double>(total) : 0.0;

    const ToneCorrectionWalk correction{h, darkEnd, lightEnd};
    // Only unusual dark shares move the threshold; from 10 to 60 percent it stays. At p = 4 the
    // light step is scaled by 6, and it shrinks to nothing as p nears 10.
    if (p < 10)
        t = correction.walk(t, row.LightCorrection, std::fabs(row.LightCorrection) * (10 - p) * peak);
    else if (p > 60)
        t = correction.walk(t, row.DarkCorrection, std::fabs(row.DarkCorrection) * peak);

    Level = darkEnd + static_cast<std::int32_t>(roundDecimalTimes(0.9, t - darkEnd));
    if (Trace)
        *Trace = ValleyTrace{darkEnd, lightEnd, start, c, m1, m2, m3, m4, lo, hi, firstThreshold, p, t};

    // This plate type skips the refinement, and with it the demand for 196 rows.
    if (gPlateTypeIdx == 1)
        return t;
    return refineOnBitmap(Bitmap, Channel, t, lightEnd, row.ThresholdPosition);
}

std::int32_t HistogramPeakLevels(const THistogram& h, const PictureView& /*Bitmap*/, int /*Channel*/,
                                 std::int32_t& DarkShare, std::int32_t& Level)
{
    const std::int32_t* bins = h.data();
    int peakAt = static_cast<int>(std::max_element(h.begin(), h.begin() + 244) - h.begin());
    const std::int64_t peak = h[static_cast<std::size_t>(peakAt)];

    // The centre of mass within about 20 bins replaces the tallest bin, so one noisy count does
    // not fix the position. The height in peak stays that of the tallest bin.
    peakAt = countsMean(bins, std::max(peakAt - 20, 0), peakAt < 236 ? peakAt + 20 : 255, peakAt);

    bool lightPeak;
    if (peakAt < 57) {
        lightPeak = false;
    } else if (peakAt >= 173) {
        lightPeak = true;
    } else {
        // A peak in the middle range is judged by where the other tones lie, each count weighted
        // by its distance. More weight on the left makes it the light peak; a tie makes it the
        // dark one.
        std::int64_t left = 0;
        std::int64_t right = 0;
        for (int i = 10; i <= peakAt - 11; ++i)
            left += static_cast<std::int64_t>(bins[i]) * (peakAt - i);
        for (int i = peakAt + 10; i <= 229; ++i)
            right += static_cast<std::int64_t>(bins[i]) * (i - peakAt);
        lightPeak = right < left;
    }

    auto triple = [bins](int a, int b, int c) {
        return static_cast<std::int64_t>(bins[a]) + bins[b] + bins[c];
    };
    int dark;
    int light;
    if (lightPeak) {
        peakAt = std::max(peakAt, 57);
        light = peakAt;
        int d = 10;
        // The far end of the other population is the first three neighbouring bins holding 15
        // pixels together. Its mean is then taken only over the half of the range away from the
        // peak.
        while (triple(d, d + 1, d + 2) < 15 && d <= 245)
            ++d;
        dark = countsMean(bins, d, (d + peakAt) / 2 - 1, d);
    } else {
        peakAt = std::min(peakAt, 172);
        dark = peakAt;
        int l = 246;
        while (triple(l, l - 1, l - 2) < 15 && l >= 11)
            --l;
        light = countsMean(bins, (peakAt + l) / 2 + 1, l, l);
    }

    auto valleyMean = [&](int first, int last, std::int64_t floor) {
        // Weights are clamped at zero because bins above 243 took no part in the peak search and
        // may be taller than it.
        return weightedMean(first, last, 115, [&](int i) {
            const std::int64_t gap = peak - bins[i];
            return gap > floor ? gap - floor : std::int64_t{0};
        });
    };
    int t = valleyMean(dark, light, 0);

    const std::int64_t q = peak / 100;
    // Each round re-estimates both populations around t, then moves t between them. It ends when t
    // repeats, and the cap of 20 stops a threshold that swings between values.
    for (int round = 0; round < 20; ++round) {
        const int previous = t;
        const std::int64_t atT = bins[t];
        const int oldDark = dark;
        dark = weightedMean(10, t - 1, t / 2, [&](int i) {
            // Subtracts a ramp that is atT at oldDark and falls to zero at t: with atT 100, t 120
            // and oldDark 60, bin 90 loses 50. The divisor is positive, as the ramp applies only
            // to bins between oldDark and t. The light side mirrors this.
            const std::int64_t expected = i > oldDark ? atT * (t - i) / (t - oldDark) : 0;
            return std::max<std::int64_t>(0, bins[i] - expected);
        });
        const int oldLight = light;
        light = weightedMean(t + 1, 246, (3 * t) / 2, [&](int i) {
            const std::int64_t expected = i < oldLight ? atT * (i - t) / (oldLight - t) : 0;
            return std::max<std::int64_t>(0, bins[i] - expected);
        });
        // Keeps the light mean at least a quarter of t above the threshold: for t = 120, not below
        // 150.
        light = std::min(std::max(light, t + t / 4), 255);
        // With the floor q, bins within one percent of the peak's height no longer weigh in the
        // valley.
        t = valleyMean(dark, light - 1, q);
        if (t == previous)
            break;
    }

    std::int64_t below = 0;
    std::int64_t total = 0;
    for (int i = 2; i <= 255; ++i) {
        total += bins[i];
        if (i < t)
            below += bins[i];
    }
    // A picture with nothing in bins 2..255 (a white tile seen through a
    // growing channel) has no dark share rather than a division by zero.
    DarkShare = total != 0 ? static_cast<std::int32_t>(1000 * below / total) : 0;
    // Four fifths of the way from the dark mean to the threshold: 40 and 120 give 104.
    Level = dark + static_cast<std::int32_t>(roundDecimalTimes(0.8, t - dark));
    return t;
}

// Returns the index of the channel with the largest or smallest sum, with a 5 percent bias. For
// sums 100, 104, 110 the largest search keeps 0 over 1, then takes 2, since 105 < 110. The
// smallest search takes 1, since 104 < 105, and keeps it, because channel 2 must be strictly
// smaller. All-zero sums give 0.
int ChooseByRatio(bool PreferSmallest)
{
    constexpr double K = 1.05;
    const double s[3] = {gChannelMean[0], gChannelMean[1], gChannelMean[2]};
    if (!PreferSmallest) {
        const int i = K * s[0] < s[1] ? 1 : 0;
        return K * s[i] < s[2] ? 2 : i;
    }
    const int i = s[1] < K * s[0] ? 1 : 0;
    return s[2] < s[i] ? 2 : i;
}

}  // namespace corvala
