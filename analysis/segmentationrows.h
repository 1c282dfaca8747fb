#pragma once
// The per-pixel side of the dot segmentation: each picture row is split once
// into planes of channel values, red bytes and threshold classes; the 5 x 5
// vote and the run sums read the planes; and the border weights are summed
// exactly as pixel-by-pixel addition does, without a loop over the pixels
// that weigh 1.

#include "analysis/picture.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace corvala::segmentation_detail {

constexpr int kVoteHalfWeight = 20;  // half the sum of the vote's weights
constexpr int kBorderBand = 100;     // the band along the scan border where weights fall

// ---- border weights --------------------------------------------------------

// The weights of one scan row. The columns firstOne..lastOne weigh exactly 1,
// so a run over them adds its weight without a loop over the pixels.
struct WeightRow {
    std::vector<double> weights;
    double total = 0;
    int firstOne = 0;
    int lastOne = -1;
};

// The weights of every scan row, kept between calls for the last frame size;
// the rows between the two border bands share one weight row.
class BorderWeightRows {
public:
    const WeightRow& row(int y) const { return distinct[rowIndex[y]]; }
    void prepare(int w, int h, int m, int firstRow, int lastRow, int firstColumn, int lastColumn);

private:
    int width = -1;
    int height = -1;
    int margin = -1;
    std::vector<WeightRow> distinct;
    std::vector<std::size_t> rowIndex;  // by y
};

BorderWeightRows& borderWeightRows();

// The same double as adding 1.0 to `sum` `count` times in a row.
double addOnes(double sum, std::int64_t count);

// `sum` plus the weights of columns first..last, added one by one left to
// right, as the pixel-by-pixel scan does.
double addWeights(double sum, const WeightRow& row, int first, int last);

// ---- runs --------------------------------------------------------------------

struct RunSums {
    int core = 0;
    std::int64_t red = 0;
    std::int64_t redSquares = 0;
};

// The values a run's core pixels take: below `level` for a low run, above
// 2 · threshold - level for a high run, as a byte range (empty when none).
struct CoreRange {
    std::uint8_t lowest = 1;
    std::uint8_t highest = 0;
};

CoreRange coreBelow(int bound);
CoreRange coreAbove(int bound);

// Red sums of columns first..last and the count of those whose value lies in
// the core range.
RunSums sumRun(const std::uint8_t* red, const std::uint8_t* value, int first, int last, CoreRange core);

// A low run's overlay: 0 on core pixels, `outside` elsewhere.
void paintLowRun(const std::uint8_t* value, std::uint8_t* shown, int first, int last, CoreRange core,
                 std::uint8_t outside);

// ---- classification ----------------------------------------------------------

// The corners between two classified rows at which the classes cross: the
// pixels at columns x and x + 1 differ and the row below holds them swapped,
// for x from first to last - 1.
std::int64_t countCrossings(const std::uint8_t* above, const std::uint8_t* below, int first, int last);

// The planes of the five picture rows around the scan row, each picture row
// split once: its channel values, red bytes and threshold classes.
class RowPlanes {
public:
    RowPlanes(const PictureView& bitmap, int threshold, int channel);

    // Loads the rows y - 2..y + 2 that are not loaded yet.
    void centreOn(int y);

    const std::uint8_t* value(int y) const { return plane(y, 0); }
    const std::uint8_t* red(int y) const { return plane(y, 1); }

    // Writes 1 for every pixel of row y at columns 2..width - 3 whose vote
    // exceeds `cut`, else 0.
    void vote(int y, std::uint8_t* high, int cut = kVoteHalfWeight);

private:
    std::size_t offset(int y, int kind) const
    {
        const int slot = ((y % 5) + 5) % 5;
        return (static_cast<std::size_t>(slot) * 3 + static_cast<std::size_t>(kind)) * static_cast<std::size_t>(width);
    }
    const std::uint8_t* plane(int y, int kind) const { return planes.data() + offset(y, kind); }
    std::uint8_t* plane(int y, int kind) { return planes.data() + offset(y, kind); }
    void load(int y);

    const PictureView& picture;
    int threshold;
    int channel;
    int width;
    std::vector<std::uint8_t> planes;  // per ring slot: values, red, classes
    std::vector<std::int16_t> counts;
    std::vector<std::int16_t> distances;
    int loadedCentre = std::numeric_limits<int>::min();
};

}  // namespace corvala::segmentation_detail
