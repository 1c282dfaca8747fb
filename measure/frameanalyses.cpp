#include "measure/frameanalyses.h"

#include "analysis/analysisrecords.h"
#include "analysis/mottle.h"
#include "analysis/tonelevels.h"
#include "analysis/unscreenedframe.h"
#include "measure/automaticanalysis.h"
#include "measure/platetype.h"
#include "platform/numbers.h"

#include <array>
#include <cmath>
#include <cstdint>

using namespace corvala;

namespace {
constexpr int kFrameMargin = 8;
// A pixel's weight is this less its distance weights from the borders.
constexpr int kFullWeight = 180;
constexpr int kHalfWeightCentreY = 240;
constexpr int kHalfWeightCentreX = 320;
constexpr std::int32_t kHalfPerMille = 500;
constexpr int kBlackChannel = 3;

bool prefersSmallest(int plateRow)
{
    return plateRow >= 2 && plateRow <= 7;
}

// The band around the threshold in which a pixel is part dot, part open; it
// leans to the side the frame has less of.
struct Band {
    int lo = 0;
    int hi = 0;
};

Band bandAround(std::int32_t threshold, std::int32_t darkPerMille)
{
    if (darkPerMille < kHalfPerMille)
        return {threshold - 6, threshold + 12};
    return {threshold - 12, threshold + 6};
}

int rowWeight(int y, int height)
{
    if (y <= kHalfWeightCentreY)
        return BorderWeightY[size_t(kHalfWeightCentreY - y)];
    if (y > height - kHalfWeightCentreY)
        return BorderWeightY[size_t(height - y)];
    return 0;
}

int columnWeight(int x, int width)
{
    if (x < kHalfWeightCentreX)
        return BorderWeightX[size_t(kHalfWeightCentreX - x)];
    if (x > width - kHalfWeightCentreX)
        return BorderWeightX[size_t(width - x)];
    return 0;
}

// The colours the classification paints, in the picture's own sense: ink
// black, paper white on the colour channels; the black channel, classified
// in its own sense, paints its light side black.
struct Painting {
    std::uint8_t low = 0;    // a pixel at or below the band, and within it
    std::uint8_t high = 255; // a pixel at or above the band
};

Painting paintingOf(bool byteChannel)
{
    return byteChannel ? Painting{255, 0} : Painting{0, 255};
}

void paintPixel(std::uint8_t* pixel, std::uint8_t value)
{
    pixel[0] = pixel[1] = pixel[2] = value;
}

// The weighted sums of one classified pixel.
struct Sums {
    std::int64_t dot = 0;
    std::int64_t total = 0;
};

void classify(int v, int w, const Band& band, const Painting& painting, std::uint8_t* painted, Sums& sums)
{
    const int weight = kFullWeight - w;
    if (v <= band.lo) {
        if (w <= kFullWeight) {
            sums.dot += weight;
            sums.total += weight;
            paintPixel(painted, painting.low);
        }
    } else if (v >= band.hi) {
        if (w < kFullWeight)
            sums.total += weight;
        paintPixel(painted, painting.high);
    } else if (w < kFullWeight) {
        sums.dot += weight * (band.hi - v) / (band.hi - band.lo);
        sums.total += weight;
        paintPixel(painted, painting.low);
    }
}

// A frame without a screen is painted all on the side its tone gives.
void paintUnscreened(QImage& painted, std::uint8_t value)
{
    for (int y = kFrameMargin; y <= painted.height() - 1 - kFrameMargin; ++y) {
        std::uint8_t* row = painted.scanLine(y);
        for (int x = kFrameMargin; x <= painted.width() - 1 - kFrameMargin; ++x)
            paintPixel(row + 3 * x, value);
    }
}

// The tone levels by the peak method; the dark share per mille of each channel.
std::array<std::int32_t, 4> peakLevels(const QImage& picture)
{
    const QImage copy = picture.copy();
    const PictureView view = viewOf(copy);
    BuildHistograms(view);
    std::array<std::int32_t, 4> perMille{};
    for (int c = 0; c < 4; ++c) {
        SmoothHistogram(gHistograms[size_t(c)]);
        gChannelThreshold[size_t(c)] =
            HistogramPeakLevels(gHistograms[size_t(c)], view, c, perMille[size_t(c)], gChannelLevel[size_t(c)]);
    }
    return perMille;
}

// A picture smaller than the area the mottle reads is measured as the
// automatic analysis sees it: a narrow one stretched to 640 x 480, one that
// is wide enough but too low stretched to the area's height.
QImage MottleSized(const QImage& picture)
{
    const QImage analysed = WithAnalysedSize(picture);
    if (analysed.height() >= kMottleHeight)
        return analysed;
    return analysed.scaled(analysed.width(), kMottleHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
}  // namespace

bool IsAnalysablePicture(const QImage& picture)
{
    return !picture.isNull() && picture.format() == QImage::Format_BGR888;
}

std::optional<double> FrameMottle(const QImage& picture, int plateRow, const ProgressCallback& gauge)
{
    if (!IsAnalysablePicture(picture))
        return std::nullopt;
    const QImage measured = MottleSized(picture);
    const PictureView view = viewOf(measured);
    BuildHistograms(view);
    const int channel = ChooseByRatio(prefersSmallest(plateRow));
    return CalcMottle(view, gauge, channel);
}

GrayscaleOutcome RunGrayscaleAnalysis(const QImage& picture, QImage& painted, const GrayscaleRequest& request,
                                      const ProgressCallback& gauge)
{
    const std::array<std::int32_t, 4> perMille = peakLevels(picture);
    GrayscaleOutcome outcome;
    outcome.channel = request.color == kAutoColor ? ChooseByRatio(prefersSmallest(request.plateRow)) : request.color;
    const int ch = outcome.channel;
    const bool byteChannel = ch != kBlackChannel;
    const Painting painting = paintingOf(byteChannel);
    // The band of one population lies beside its only peak: such a frame is
    // read by its tone.
    if (const FrameTone tone = JudgeFrameTone(viewOf(picture), ch); tone != FrameTone::Screened) {
        outcome.dotArea = 100 * UnscreenedDotAreaShare(tone, request.positive);
        outcome.measured = std::isfinite(outcome.dotArea);
        if (outcome.measured) {
            // The classification reads darkness: light is its low side.
            paintUnscreened(painted, tone == FrameTone::Light ? painting.low : painting.high);
        }
        reportProgress(gauge, 100);
        return outcome;
    }
    const Band band = bandAround(gChannelThreshold[size_t(ch)], perMille[size_t(ch)]);

    // The classification reads the black channel's sense, in which a dark
    // pixel is high: the colour channels' bytes are turned round, with
    // their band, so that one plate type gives the same share in every
    // channel, the share the automatic analysis gives.
    const Band classified = byteChannel ? Band{255 - band.hi, 255 - band.lo} : band;
    const auto valueOf = [ch, byteChannel](const std::uint8_t* pixel) {
        const int v = channelValue(pixel, ch);
        return byteChannel ? 255 - v : v;
    };

    Sums sums;
    reportProgress(gauge, 0);
    const int width = picture.width();
    const int height = picture.height();
    for (int y = kFrameMargin; y <= height - 1 - kFrameMargin; ++y) {
        reportProgress(gauge, roundHalfEvenInt(100.0 * y / (height - 1 - kFrameMargin)));
        const int wy = rowWeight(y, height);
        const std::uint8_t* row = picture.constScanLine(y);
        std::uint8_t* paintedRow = painted.scanLine(y);
        for (int x = kFrameMargin; x <= width - 1 - kFrameMargin; ++x)
            classify(valueOf(row + 3 * x), columnWeight(x, width) + wy, classified, painting, paintedRow + 3 * x, sums);
    }
    // The classified "dot" is the light pixel in the black channel's sense.
    const double lightShare = sums.total > 0 ? double(sums.dot) / double(sums.total) : 0;
    outcome.dotArea = 100 * DotAreaShareOfLightShare(lightShare, request.positive);
    return outcome;
}
