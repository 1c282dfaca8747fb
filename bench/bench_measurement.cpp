// From the frozen frame to the values shown: the automatic analysis, the
// result texts, and the picture repainted with the dots' outlines and raster
// cells, as the measuring window runs them
// after F3. Every screen of the picture kit at 1280 x 1024, on one core.

#include "analysis/analysisrecords.h"
#include "measure/automaticanalysis.h"
#include "measure/resultdisplay.h"
#include "tests/support/picturekit.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

using namespace corvala;
using namespace corvala::test;

namespace {

// The kit's screens: ink dots and paper holes from 5 to 95 %, and the round
// ink dots of plates where they touch and overlap.
struct KitScreen {
    double area;
    bool roundInkDots;
};
constexpr KitScreen kScreens[] = {{0.05, false}, {0.30, false}, {0.50, false}, {0.70, false},
                                  {0.95, false}, {0.70, true},  {0.80, true}};

const QImage& frame(int index)
{
    static std::map<int, QImage> cache;
    auto found = cache.find(index);
    if (found == cache.end()) {
        ScreenSpec spec;
        spec.width = 1280;
        spec.height = 1024;
        spec.lpi = 150;
        spec.dotArea = kScreens[index].area;
        spec.roundInkDots = kScreens[index].roundInkDots;
        spec.angleDegrees = 15;
        spec.blurSigma = 1.0;
        spec.noiseSigma = 3;
        found = cache.emplace(index, renderScreen(spec).image).first;
    }
    return found->second;
}

void BM_FrameToShownValues1280x1024(benchmark::State& state)
{
    const int index = int(state.range(0));
    const QImage& picture = frame(index);
    ResetAnalysisState();
    AnalysisRequest request;
    request.plateRow = 1;
    request.plate.Color = kAutoColor;
    TakeCriteriaMask(request.plate, PlateTypeTable[1].Algorithmus);
    request.plate.Fuzzy = 3;
    gPlateTypeIdx = 1;
    ResultTexts texts;
    for (auto _ : state) {
        const AnalysisOutcome outcome = RunAutomaticAnalysis(picture, nullptr, request, {});
        ResultDisplayInput input;
        if (outcome.groups)
            input.group = ShownGroupOf(*outcome.groups);
        input.areaFraction = outcome.areaFraction;
        texts = FormatResults(input);
        QImage shown = picture.copy();
        if (outcome.groups)
            PaintResultOverlay(shown, *outcome.groups);
        benchmark::DoNotOptimize(shown.constBits());
        FreeDotGroups(outcome.groups);
    }
    const QString screenName = QString::number(kScreens[index].area * 100)
                               + (kScreens[index].roundInkDots ? QStringLiteral(" % round dots") : QStringLiteral(" %"));
    state.SetLabel((screenName + QStringLiteral(": shown ") + texts.dotArea + QStringLiteral(" %, ") + texts.lines
                    + QStringLiteral(" lines/cm"))
                       .toStdString());
}
BENCHMARK(BM_FrameToShownValues1280x1024)->DenseRange(0, std::size(kScreens) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
