// Dot segmentation of rendered halftone screens (default calibration, 10000
// pixels per inch): 1280 x 1024 at 150 lpi over a range of dot areas, then
// the same screen at other frame sizes (pixel count) and rulings (dot count).

#include "analysis/dotsegmentation.h"
#include "tests/support/picturekit.h"

#include <benchmark/benchmark.h>

#include <map>
#include <tuple>

using namespace corvala;
using namespace corvala::test;

namespace {

const QImage& screen(int width, int height, double lpi, double area)
{
    static std::map<std::tuple<int, int, double, double>, QImage> cache;
    auto key = std::make_tuple(width, height, lpi, area);
    auto found = cache.find(key);
    if (found == cache.end()) {
        ScreenSpec spec;
        spec.width = width;
        spec.height = height;
        spec.lpi = lpi;
        spec.dotArea = area;
        spec.angleDegrees = 15;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        found = cache.emplace(key, renderScreen(spec).image).first;
    }
    return found->second;
}

void segment(benchmark::State& state, int width, int height, double lpi, double area, bool draw)
{
    const QImage& picture = screen(width, height, lpi, area);
    QImage shown = picture.copy();
    ImageCanvas canvas(shown);
    const PictureView view = viewOf(picture);
    std::int64_t dots = 0;
    for (auto _ : state) {
        TDotRec* dark = nullptr;
        TDotRec* light = nullptr;
        benchmark::DoNotOptimize(
            SegmentDots(draw ? &canvas : nullptr, view, 132, 0, {}, dark, light, 0, 110));
        dots = 0;
        for (TDotRec* d = dark; d; d = d->Next)
            ++dots;
        for (TDotRec* d = light; d; d = d->Next)
            ++dots;
        FreeDots(dark);
        FreeDots(light);
    }
    state.counters["dots"] = static_cast<double>(dots);
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(width) * height * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_Segment1280x1024At150Lpi(benchmark::State& state)
{
    segment(state, 1280, 1024, 150, state.range(0) / 100.0, true);
}
BENCHMARK(BM_Segment1280x1024At150Lpi)->Arg(5)->Arg(30)->Arg(50)->Arg(70)->Arg(95)->Unit(benchmark::kMillisecond);

void BM_SegmentFrameSizeAt150Lpi50Percent(benchmark::State& state)
{
    segment(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 150, 0.5, true);
}
BENCHMARK(BM_SegmentFrameSizeAt150Lpi50Percent)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({2560, 2048})
    ->Unit(benchmark::kMillisecond);

void BM_SegmentRuling1280x1024At30Percent(benchmark::State& state)
{
    segment(state, 1280, 1024, static_cast<double>(state.range(0)), 0.3, true);
}
BENCHMARK(BM_SegmentRuling1280x1024At30Percent)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
