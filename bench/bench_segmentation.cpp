// Dot segmentation of rendered halftone screens (default calibration, 10000
// pixels per inch): 1280 x 1024 at 150 lpi over a range of dot areas, then
// the same screen at other frame sizes (pixel count) and rulings (dot count).
// Then screens of round ink dots at every tone, where above 50 % the paper
// is one web that spans the frame: 1280 x 1024 by tone, angle and ruling, and
// 45 degrees at 70 % over frame sizes, whose time per pixel should not grow.

#include "analysis/dotsegmentation.h"
#include "tests/support/picturekit.h"

#include <benchmark/benchmark.h>

#include <map>
#include <tuple>

using namespace corvala;
using namespace corvala::test;

namespace {

// The defaults are the common case: a benchmark names the fields it sets and inherits the rest.
struct Screen {
    int width = 1280;
    int height = 1024;
    double lpi = 150;
    double area = 0.5;
    double angle = 15;
    bool roundInkDots = false;

    // Each field takes part; one left out would let two different screens share a cached picture.
    auto key() const { return std::make_tuple(width, height, lpi, area, angle, roundInkDots); }
};

// Renders a screen on first request and returns the stored picture afterwards, so repeated runs
// with the same arguments do not render again. The reference stays valid while later screens are
// added, because std::map does not move its elements.
const QImage& rendered(const Screen& screen)
{
    static std::map<decltype(screen.key()), QImage> cache;
    auto found = cache.find(screen.key());
    if (found == cache.end()) {
        ScreenSpec spec;
        spec.width = screen.width;
        spec.height = screen.height;
        spec.lpi = screen.lpi;
        spec.dotArea = screen.area;
        spec.angleDegrees = screen.angle;
        spec.roundInkDots = screen.roundInkDots;
        // Blur and noise are the same for all screens and so are not in the key; if they ever
        // vary, they must join it.
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        found = cache.emplace(screen.key(), renderScreen(spec).image).first;
    }
    return found->second;
}

void segment(benchmark::State& state, const Screen& screen)
{
    const int width = screen.width;
    const int height = screen.height;
    const QImage& picture = rendered(screen);
    // The canvas gets a deep copy, so nothing drawn on it can reach the cached picture that the
    // view is taken from.
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    const PictureView view = viewOf(picture);
    std::int64_t dots = 0;
    for (auto _ : state) {
        TDotRec* dark = nullptr;
        TDotRec* light = nullptr;
        benchmark::DoNotOptimize(SegmentDots(&canvas, view, 132, 0, {}, dark, light, 0, 110));
        // Counting restarts in each pass, so the counter holds the dots of one segmentation.
        // Walking the two lists is part of the measured time.
        dots = 0;
        for (TDotRec* d = dark; d; d = d->Next)
            ++dots;
        for (TDotRec* d = light; d; d = d->Next)
            ++dots;
        // Both lists belong to the caller and are freed in each pass; otherwise memory would grow
        // with the number of iterations.
        FreeDots(dark);
        FreeDots(light);
    }
    state.counters["dots"] = static_cast<double>(dots);
    // The cast comes first so that the product is computed in double. A default frame has 1 310
    // 720 pixels, so 100 passes in one second give about 131 Mpixel/s.
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(width) * height * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
    // The library multiplies by the iterations, divides by the time and inverts, which leaves
    // seconds per pixel: 13.1 ms for a default frame is about 10 ns.
    state.counters["time/pixel"] = benchmark::Counter(static_cast<double>(width) * height,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_Segment1280x1024At150Lpi(benchmark::State& state)
{
    // Arguments are whole percents because the library takes integers; 5 becomes a dot area of
    // 0.05.
    segment(state, {.area = state.range(0) / 100.0});
}
BENCHMARK(BM_Segment1280x1024At150Lpi)->Arg(5)->Arg(30)->Arg(50)->Arg(70)->Arg(95)->Unit(benchmark::kMillisecond);

void BM_SegmentFrameSizeAt150Lpi50Percent(benchmark::State& state)
{
    // The dot area stays at its default of 0.5, the 50 percent of the name.
    segment(state, {.width = static_cast<int>(state.range(0)), .height = static_cast<int>(state.range(1))});
}
BENCHMARK(BM_SegmentFrameSizeAt150Lpi50Percent)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({2560, 2048})
    ->Unit(benchmark::kMillisecond);

void BM_SegmentRuling1280x1024At30Percent(benchmark::State& state)
{
    // The dot count grows with the square of the ruling: doubling it from 75 to 150 lpi gives
    // about four times the dots on the same pixels.
    segment(state, {.lpi = static_cast<double>(state.range(0)), .area = 0.3});
}
BENCHMARK(BM_SegmentRuling1280x1024At30Percent)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

// Arguments: tone (%), angle (degrees), ruling (lpi).
void BM_SegmentRoundDots1280x1024(benchmark::State& state)
{
    segment(state, {.lpi = static_cast<double>(state.range(2)),
                    .area = state.range(0) / 100.0,
                    .angle = static_cast<double>(state.range(1)),
                    .roundInkDots = true});
}
// The product makes 3 x 2 x 4 = 24 runs, each with its own rendered picture.
BENCHMARK(BM_SegmentRoundDots1280x1024)
    ->ArgsProduct({{60, 70, 80}, {0, 45}, {80, 120, 150, 200}})
    ->Unit(benchmark::kMillisecond);

void BM_SegmentRoundDotsFrameSizeAt45Degrees70Percent(benchmark::State& state)
{
    // From the smallest to the largest frame the pixel count grows 64 times, so time/pixel shows
    // growth that the plain time would hide.
    segment(state, {.width = static_cast<int>(state.range(0)),
                    .height = static_cast<int>(state.range(1)),
                    .area = 0.7,
                    .angle = 45,
                    .roundInkDots = true});
}
BENCHMARK(BM_SegmentRoundDotsFrameSizeAt45Degrees70Percent)
    ->Args({320, 256})
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({2560, 2048})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
