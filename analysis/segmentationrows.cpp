/*
 * Supplies the dot segmentation with border weights and with per-row pixel data. The weight of
 * each scan pixel is computed once per frame size and kept in one shared cache, and sums over a
 * run of columns skip quickly across the columns that weigh exactly 1. For the pixels, a ring of
 * five split rows follows the scan: centring on a row loads what is new, and the 5 x 5 vote then
 * reads the threshold classes of all five. The run and crossing helpers work on plain row pointers
 * and keep no state.
 */
#include "analysis/segmentationrows.h"

#include "analysis/analysishelpers.h"
#include "analysis/dotsegmentation.h"
#include "analysis/pixelloop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace corvala {

namespace segmentation_detail {

// ---- border weights --------------------------------------------------------

namespace {

// Marks the longest run of columns that weigh exactly 1.
void markLongestRunOfOnes(WeightRow& row, int firstColumn, int lastColumn)
{
    // The row starts with firstOne 0 and lastOne -1, a length of -1 here, so even a single column
    // of weight 1 is taken. The comparison is strict: of two equally long runs the left one stays.
    // Without any such column the run remains empty.
    for (int x = firstColumn; x <= lastColumn;) {
        if (row.weights[x] != 1.0) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 <= lastColumn && row.weights[end + 1] == 1.0)
            ++end;
        if (end - x > row.lastOne - row.firstOne) {
            row.firstOne = x;
            row.lastOne = end;
        }
        x = end + 1;
    }
}

}  // namespace

// Only the frame size and margin decide whether the cache is kept. The row and column ranges are
// not compared, so calls with the same size and margin must pass the same ranges. A rebuild clears
// the old rows, so a reference obtained from row() does not outlive it.
void BorderWeightRows::prepare(int w, int h, int m, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (w == width && h == height && m == margin)
        return;
    width = w;
    height = h;
    margin = m;
    distinct.clear();
    rowIndex.assign(static_cast<std::size_t>(std::max(h, 0)), 0);
    // These are the bounds SegmentationBorderWeight uses for y. Strictly between them the weight
    // depends on x alone, so the first such row is computed and the later ones reuse its index.
    // With h = 1000 and m = 0, rows 101 to 899 share one entry.
    const int top = m + kBorderBand;
    const int bottom = h - m - kBorderBand;
    std::size_t centralIndex = SIZE_MAX;
    for (int y = firstRow; y <= lastRow; ++y) {
        const bool inner = top < y && y < bottom;
        if (inner && centralIndex != SIZE_MAX) {
            rowIndex[y] = centralIndex;
            continue;
        }
        WeightRow row;
        row.weights.assign(static_cast<std::size_t>(w), 0.0);
        for (int x = firstColumn; x <= lastColumn; ++x) {
            row.weights[x] = SegmentationBorderWeight(x, y, w, h, m);
            // Added from left to right, the order addWeights also follows, because another order
            // could round to a different double.
            row.total += row.weights[x];
        }
        markLongestRunOfOnes(row, firstColumn, lastColumn);
        distinct.push_back(std::move(row));
        rowIndex[y] = distinct.size() - 1;
        if (inner)
            centralIndex = rowIndex[y];
    }
}

BorderWeightRows& borderWeightRows()
{
    static BorderWeightRows cache;
    return cache;
}

namespace {

// The least power of two above a finite sum of at least 1: the sum's own
// exponent plus one, read from its bits (what frexp and ldexp give, without
// the calls).
double powerOfTwoAbove(double sum)
{
    // Masking drops the sign and fraction, and adding one to the exponent field doubles what is
    // left: 5.5 becomes 4, then 8. An exact power also moves up, so 4 gives 8 and the result is
    // strictly above the sum.
    constexpr std::uint64_t kExponentBits = 0x7FF0000000000000ULL;
    constexpr std::uint64_t kExponentOne = 1ULL << 52;
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(sum) & kExponentBits) + kExponentOne);
}

}  // namespace

// Between two powers of two every addition of 1.0 is exact, so only the one
// that crosses into the next binade rounds; the rest are added at once.
double addOnes(double sum, std::int64_t count)
{
    while (count > 0) {
        // powerOfTwoAbove needs a sum of at least 1, so smaller sums take single steps until they
        // get there.
        if (sum < 1.0) {
            sum += 1.0;
            --count;
            continue;
        }
        const double nextBinade = powerOfTwoAbove(sum);
        // nextBinade - sum is exact (Sterbenz); the steps that stay below it.
        const std::int64_t exact =
            std::min(count, static_cast<std::int64_t>(std::ceil(nextBinade - sum)) - 1);
        sum += static_cast<double>(exact);
        count -= exact;
        if (count > 0) {
            sum += 1.0;
            --count;
        }
    }
    return sum;
}

double addWeights(double sum, const WeightRow& row, int first, int last)
{
    const double* w = row.weights.data();
    // The run of ones is clipped to the requested columns. If nothing remains, the plain loop does
    // the work, and an empty range returns `sum` unchanged. Otherwise the parts before, inside and
    // after the run are added in that order, which keeps the rounding of a plain scan.
    const int onesFrom = std::max(first, row.firstOne);
    const int onesTo = std::min(last, row.lastOne);
    if (onesFrom > onesTo) {
        for (int x = first; x <= last; ++x)
            sum += w[x];
        return sum;
    }
    for (int x = first; x < onesFrom; ++x)
        sum += w[x];
    sum = addOnes(sum, onesTo - onesFrom + 1);
    for (int x = onesTo + 1; x <= last; ++x)
        sum += w[x];
    return sum;
}

// ---- per-pixel loops -------------------------------------------------------

namespace {

// The channel value and the red byte of each pixel of one picture row, and
// whether the value reaches the threshold.
CORVALA_PIXEL_LOOP
void splitRow(const std::uint8_t* __restrict pixels, int width, int channel, int threshold,
              std::uint8_t* __restrict value, std::uint8_t* __restrict red, std::uint8_t* __restrict reaches)
{
    // The channel is chosen outside the loops, so no loop tests it per pixel. The default case
    // must agree with channelValue: bytes 200, 180, 40 give 255 - 200 = 55.
    switch (channel) {
    case 0:
        for (int x = 0; x < width; ++x) {
            value[x] = pixels[3 * x];
            red[x] = pixels[3 * x + 2];
        }
        break;
    case 1:
        for (int x = 0; x < width; ++x) {
            value[x] = pixels[3 * x + 1];
            red[x] = pixels[3 * x + 2];
        }
        break;
    case 2:
        for (int x = 0; x < width; ++x) {
            value[x] = pixels[3 * x + 2];
            red[x] = pixels[3 * x + 2];
        }
        break;
    default:
        for (int x = 0; x < width; ++x) {
            const std::uint8_t b = pixels[3 * x];
            const std::uint8_t g = pixels[3 * x + 1];
            const std::uint8_t r = pixels[3 * x + 2];
            const std::uint8_t largest = std::max(b, std::max(g, r));
            value[x] = static_cast<std::uint8_t>(255 - largest);
            red[x] = r;
        }
        break;
    }
    // Thresholds outside the byte range are settled before the cast below, which would wrap: 256
    // would become 0 and let every pixel reach it.
    if (threshold <= 0) {
        std::fill(reaches, reaches + width, 1);
    } else if (threshold > 255) {
        std::fill(reaches, reaches + width, 0);
    } else {
        const std::uint8_t least = static_cast<std::uint8_t>(threshold);
        for (int x = 0; x < width; ++x)
            reaches[x] = value[x] >= least;
    }
}

// The vote Σ (4 - |dx| - |dy|) over the neighbours that reach the threshold
// splits into Σ (4 - |dx|) · column count - Σ column distance sums over the
// five columns around x.
CORVALA_PIXEL_LOOP
void voteRow(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, const std::uint8_t* __restrict c,
             const std::uint8_t* __restrict d, const std::uint8_t* __restrict e, int width, int cut,
             std::int16_t* __restrict counts, std::int16_t* __restrict distances, std::uint8_t* __restrict high)
{
    if (width <= 0)
        return;
    // Rows a to e lie at dy -2 to 2. For each column this keeps how many of its five pixels reach
    // the threshold (0 to 5) and the sum of their |dy| (0 to 6), so neighbouring votes share the
    // column work.
    for (int x = 0; x < width; ++x) {
        counts[x] = static_cast<std::int16_t>(a[x] + b[x] + c[x] + d[x] + e[x]);
        distances[x] = static_cast<std::int16_t>(2 * a[x] + b[x] + d[x] + 2 * e[x]);
    }
    // The two columns at either side have no full neighbourhood and keep this 0.
    std::fill(high, high + width, 0);
    const std::int16_t* n = counts;
    const std::int16_t* s = distances;
    for (int x = 2; x < width - 2; ++x) {
        // With all 25 pixels set, the counts give 5 · 14 = 70 and the distances 5 · 6 = 30, so the
        // largest vote is 40. A vote equal to `cut` is not high.
        const int vote = 2 * n[x - 2] + 3 * n[x - 1] + 4 * n[x] + 3 * n[x + 1] + 2 * n[x + 2] -
                         (s[x - 2] + s[x - 1] + s[x] + s[x + 1] + s[x + 2]);
        high[x] = vote > cut;
    }
}

}  // namespace

// ---- runs --------------------------------------------------------------------

CoreRange coreBelow(int bound)
{
    // No byte lies below 0 or less, so the default range 1..0 is returned, which no value
    // satisfies. A bound of 300 is cut to 0..255.
    if (bound <= 0)
        return {};
    return {0, static_cast<std::uint8_t>(std::min(bound - 1, 255))};
}

CoreRange coreAbove(int bound)
{
    // Mirrors coreBelow: a bound of 99 gives 100..255, a negative bound gives every byte, and 255
    // or more gives the empty range.
    if (bound >= 255)
        return {};
    return {static_cast<std::uint8_t>(std::max(bound + 1, 0)), 255};
}

CORVALA_PIXEL_LOOP
RunSums sumRun(const std::uint8_t* __restrict red, const std::uint8_t* __restrict value, int first, int last,
               CoreRange core)
{
    // A run is at most 65535 columns: 65535 · 255² still fits 32 bits.
    std::uint32_t redSum = 0;
    // The largest possible sum, 4 261 413 375, needs the unsigned type; a signed 32-bit sum would
    // overflow.
    std::uint32_t squares = 0;
    std::uint32_t cores = 0;
    const std::uint8_t lowest = core.lowest;
    const std::uint8_t highest = core.highest;
    for (int x = first; x <= last; ++x) {
        const std::uint32_t r = red[x];
        redSum += r;
        squares += r * r;
        cores += static_cast<std::uint32_t>(value[x] >= lowest && value[x] <= highest);
    }
    return {static_cast<int>(cores), redSum, squares};
}

CORVALA_PIXEL_LOOP
void paintLowRun(const std::uint8_t* __restrict value, std::uint8_t* __restrict shown, int first, int last,
                 CoreRange core, std::uint8_t outside)
{
    const std::uint8_t lowest = core.lowest;
    const std::uint8_t highest = core.highest;
    for (int x = first; x <= last; ++x)
        shown[x] = value[x] >= lowest && value[x] <= highest ? 0 : outside;
}

// ---- classification ----------------------------------------------------------

CORVALA_PIXEL_LOOP
std::int64_t countCrossings(const std::uint8_t* __restrict above, const std::uint8_t* __restrict below, int first,
                            int last)
{
    // The class bytes must be 0 or 1, so that the three differences combine to 0 or 1. Above 1 0
    // and below 0 1 counts one; above 1 0 and below 0 0 counts none.
    std::int32_t count = 0;
    for (int x = first; x < last; ++x)
        count += static_cast<std::int32_t>((above[x] ^ above[x + 1]) & (above[x] ^ below[x]) & (above[x + 1] ^ below[x + 1]));
    return count;
}

// The view is held by reference and must outlive this object. The buffers are sized here from its
// width, which must not change afterwards.
RowPlanes::RowPlanes(const PictureView& bitmap, int threshold, int channel)
    : picture(bitmap), threshold(threshold), channel(channel), width(bitmap.width),
      planes(5 * 3 * static_cast<std::size_t>(bitmap.width)), counts(static_cast<std::size_t>(bitmap.width)),
      distances(static_cast<std::size_t>(bitmap.width))
{
}

void RowPlanes::centreOn(int y)
{
    // Moving down one row needs just y + 2, which takes the ring slot of y - 3: going from 9 to 10
    // loads row 12 over row 7. Any other move, a repeat included, reloads all five rows.
    const int from = loadedCentre == y - 1 ? y + 2 : y - 2;
    for (int k = from; k <= y + 2; ++k)
        load(k);
    loadedCentre = y;
}

// Call centreOn(y) first. A row number is merely mapped to a slot, with no check that the slot
// holds that row.
void RowPlanes::vote(int y, std::uint8_t* high, int cut)
{
    voteRow(plane(y - 2, 2), plane(y - 1, 2), plane(y, 2), plane(y + 1, 2), plane(y + 2, 2), width, cut,
            counts.data(), distances.data(), high);
}

void RowPlanes::load(int y)
{
    if (y < 0 || y >= picture.height) {
        // Rows beyond the picture count as not reaching the threshold, whatever the threshold is.
        std::fill(plane(y, 0), plane(y, 0) + 3 * static_cast<std::size_t>(width), 0);
        return;
    }
    splitRow(picture.row(y), width, channel, threshold, plane(y, 0), plane(y, 1), plane(y, 2));
}

}  // namespace segmentation_detail

double SegmentationBorderWeight(int x, int y, int Width, int Height, int Margin)
{
    const int b = Margin + segmentation_detail::kBorderBand;
    const int xr = Width - Margin - segmentation_detail::kBorderBand;
    const int yb = Height - Margin - segmentation_detail::kBorderBand;
    const bool insideX = b < x && x < xr;
    const bool insideY = b < y && y < yb;
    // In a corner, the distance runs to the inner corner of the bands: with b = 100, the pixel
    // (70, 60) is 50 away.
    auto cornerWeight = [&](int cx, int cy) {
        return SqrtComplement(std::sqrt(static_cast<double>(x - cx) * (x - cx) + static_cast<double>(y - cy) * (y - cy)));
    };
    // Weights are on a scale of 10 here. Beside one band, the distance is measured outward from
    // its inner edge: with Height 1000 and Margin 0, row 950 gives 100 - 50 = 50, which is y - yb.
    double w;
    if (insideX && insideY)
        w = 10;
    else if (insideX)
        w = y <= b ? SqrtComplement(b - y) : SqrtComplement(segmentation_detail::kBorderBand - (Height - Margin - y));
    else if (insideY)
        w = x <= b ? SqrtComplement(b - x) : SqrtComplement(segmentation_detail::kBorderBand - (Width - Margin - x));
    else if (x < b && y < b)
        w = cornerWeight(b, b);
    else if (x < b && y > yb)
        w = cornerWeight(b, yb);
    else if (x > xr && y < b)
        w = cornerWeight(xr, b);
    else if (x > xr && y > yb)
        w = cornerWeight(xr, yb);
    else
        w = 0;
    if (w < 0)
        w = 0;
    // The inner value 10 gives exactly 1.0, which markLongestRunOfOnes relies on when it compares
    // for equality.
    return w / 10;
}

}  // namespace corvala
