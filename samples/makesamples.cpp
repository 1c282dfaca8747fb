// Renders the sample screens named on the command line into a folder:
//   corvala_make_samples <folder> screen-150lpi-45deg-30pct.png ...
// Each name gives its screen's ruling, angle and dot area; the screens are
// rendered by the analysis tests' renderer with the same slight blur and
// noise those tests measure, so a first run with the virtual camera reads
// what the tests promise.

#include "samples/samplescreens.h"
#include "tests/support/picturekit.h"

#include <QDir>
#include <QString>

#include <cstdio>

namespace {

corvala::test::ScreenSpec specOf(const corvala::samples::SampleTruth& truth, unsigned seed)
{
    corvala::test::ScreenSpec spec;
    spec.width = 1280;
    spec.height = 1024;
    spec.ppi = corvala::samples::kSamplePixelsPerInch;
    spec.lpi = truth.lpi;
    spec.angleDegrees = truth.angleDegrees;
    spec.dotArea = truth.dotAreaPercent / 100.0;
    spec.blurSigma = 1.0;
    spec.noiseSigma = 3;
    spec.seed = seed;
    return spec;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> screen-<lpi>lpi-<angle>deg-<percent>pct.png...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: cannot make the folder\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const std::optional<corvala::samples::SampleTruth> truth = corvala::samples::sampleTruth(name);
        if (!truth) {
            std::fprintf(stderr, "%s: not a sample name (screen-<lpi>lpi-<angle>deg-<percent>pct.png)\n", argv[i]);
            return 2;
        }
        const corvala::test::RenderedScreen screen = corvala::test::renderScreen(specOf(*truth, unsigned(i)));
        const QString path = QDir(folder).filePath(name);
        if (!screen.image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: ink share %.2f %%\n", argv[i], 100 * screen.inkShare);
    }
    return 0;
}
