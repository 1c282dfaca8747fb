// The whole automatic analysis (levels, channel, segmentation, grouping,
// raster fit) on rendered 150 lpi screens at the default calibration, at
// 1280 x 1024 and 640 x 480, at 15 degrees and at 0, of round and of
// round-square dots; and the nearest-neighbour
// search alone, on the grid and by the scan of all pairs, to show how each
// grows with the dots.

#include "analysis/ccanalyse.h"
#include "tests/support/analysispipeline.h"
#include "tests/support/picturekit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace corvala;
using namespace corvala::test;

namespace {

const QImage& screen(int width, int height, double area, double angle = 15, bool cosineSpot = false)
{
    static std::map<std::tuple<int, int, double, double, bool>, QImage> cache;
    const auto key = std::make_tuple(width, height, area, angle, cosineSpot);
    auto found = cache.find(key);
    if (found == cache.end()) {
        ScreenSpec spec;
        spec.width = width;
        spec.height = height;
        spec.lpi = 150;
        spec.dotArea = area;
        spec.angleDegrees = angle;
        spec.cosineSpot = cosineSpot;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        found = cache.emplace(key, renderScreen(spec).image).first;
    }
    return found->second;
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void analyse(benchmark::State& state, int width, int height, double angle = 15, bool cosineSpot = false)
{
    const QImage& picture = screen(width, height, state.range(0) / 100.0, angle, cosineSpot);
    const PictureView view = viewOf(picture);
    PipelineResult result;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = runAutomaticAnalysis(view));
    state.counters["lpi"] = result.ruling(10000);
    state.counters["dots"] = result.count;
    // The whole process: Qt, the rendered frames and the analysis together.
    state.counters["processPeakMB"] = peakResidentMegabytes();
}

void BM_AutomaticAnalysis1280x1024(benchmark::State& state)
{
    analyse(state, 1280, 1024);
}
BENCHMARK(BM_AutomaticAnalysis1280x1024)->Arg(5)->Arg(30)->Arg(50)->Arg(70)->Arg(95)->Unit(benchmark::kMillisecond);

// An axis-aligned screen: rows of paper (below 50 %) or of ink (above)
// from one end of the frame to the other join one region around the dots.
void BM_AutomaticAnalysis1280x1024At0Degrees(benchmark::State& state)
{
    analyse(state, 1280, 1024, 0);
}
BENCHMARK(BM_AutomaticAnalysis1280x1024At0Degrees)->Arg(30)->Arg(80)->Unit(benchmark::kMillisecond);

// A round-square spot: at 50 % its dots touch their neighbours at the
// corners, and the dots are told apart on a second, narrowed segmentation.
void BM_AutomaticAnalysis1280x1024CosineSpot(benchmark::State& state)
{
    analyse(state, 1280, 1024, 15, true);
}
BENCHMARK(BM_AutomaticAnalysis1280x1024CosineSpot)->Arg(45)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_AutomaticAnalysis640x480(benchmark::State& state)
{
    analyse(state, 640, 480);
}
BENCHMARK(BM_AutomaticAnalysis640x480)->Arg(5)->Arg(30)->Arg(50)->Arg(70)->Arg(95)->Unit(benchmark::kMillisecond);

// Dots of a jittered 30-pixel lattice, as many as asked.
std::vector<TDotRec*> latticeDots(int count)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> jitter(-2, 2);
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(count))) + 1;
    std::vector<TDotRec*> dots;
    for (int i = 0; i < count; ++i) {
        auto* d = new TDotRec;
        const int x = 30 * (i % columns) + jitter(random);
        const int y = 30 * (i / columns) + jitter(random);
        d->Left = x - 5;
        d->Right = x + 5;
        d->Top = y - 5;
        d->Bottom = y + 5;
        d->Area = 80;
        if (!dots.empty())
            dots.back()->Next = d;
        dots.push_back(d);
    }
    return dots;
}

template <void (*Search)(TDotRec*)>
void neighbours(benchmark::State& state)
{
    std::vector<TDotRec*> dots = latticeDots(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Search(dots.front());
    state.SetComplexityN(state.range(0));
    FreeDots(dots.front());
}

void BM_NeighboursOnGrid(benchmark::State& state)
{
    neighbours<grouping_detail::NearestNeighboursOnGrid>(state);
}
BENCHMARK(BM_NeighboursOnGrid)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_NeighboursByScan(benchmark::State& state)
{
    neighbours<grouping_detail::NearestNeighboursByScan>(state);
}
BENCHMARK(BM_NeighboursByScan)->RangeMultiplier(4)->Range(256, 4096)->Complexity();

}  // namespace

BENCHMARK_MAIN();
