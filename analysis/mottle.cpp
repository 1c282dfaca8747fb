/*
 * Reduces one colour channel to a single unevenness figure. CalcMottle has MottleSpectrum measure
 * the spread of block means at block sizes 6, 12, 24, 48 and 96, weights the squared change
 * between neighbouring sizes with ContrastSensitivity, and scales the root of the sum by
 * ChannelMean's result. The routines share no state, so each one that reads pixels checks the
 * picture size itself.
 */
#include "analysis/mottle.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvala {

namespace {

constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;

// The pixel loops run to fixed limits without looking at the picture's own size, so this must come
// before the first row is read.
void requireMottleArea(const PictureView& bitmap)
{
    if (bitmap.width < kAreaWidth || bitmap.height < kAreaHeight)
        throw AnalysisError(QStringLiteral("Mottle needs a picture of at least %1 x %2 pixels; this one has %3 x %4.")
                                .arg(kAreaWidth)
                                .arg(kAreaHeight)
                                .arg(bitmap.width)
                                .arg(bitmap.height));
}

// Out-of-range channels are clamped, not rejected: channel 3 reads byte 2.
int channelByte(int channel)
{
    return std::clamp(channel, 0, 2);
}

}  // namespace

// Starts near 0.05 at F = 0, peaks close to 1 around F = 8 and then falls. F must not be negative,
// as the fractional power would give NaN.
double ContrastSensitivity(double F)
{
    return 2.6 * (0.0192 + 0.114 * F) * std::exp(-std::pow(0.114 * F, 1.1));
}

double MottleSpectrum(const PictureView& Bitmap, const ProgressCallback& Gauge, int Channel, int Size,
                      bool ShowProgress)
{
    requireMottleArea(Bitmap);
    if (Size <= 0)
        throw AnalysisError(QStringLiteral("Mottle block size %1 is not positive.").arg(Size));
    if (ShowProgress)
        reportProgress(Gauge, 0);
    const int byte = channelByte(Channel);
    // Only whole blocks count: size 96 gives 6 x 5 blocks, leaving the last 64 columns unread.
    const int nx = kAreaWidth / Size;
    const int ny = kAreaHeight / Size;

    // Row pass: every row's block-column means.
    std::vector<double> rowMeans(static_cast<std::size_t>(kAreaHeight) * nx);
    for (int y = 0; y < kAreaHeight; ++y) {
        const std::uint8_t* row = Bitmap.row(y);
        for (int bx = 0; bx < nx; ++bx) {
            std::int64_t sum = 0;
            for (int x = bx * Size; x < bx * Size + Size; ++x)
                sum += row[3 * x + byte];
            rowMeans[static_cast<std::size_t>(y) * nx + bx] = static_cast<double>(sum) / Size;
        }
    }
    // Column pass: the block means.
    std::vector<double> blockMeans(static_cast<std::size_t>(ny) * nx);
    double total = 0;
    for (int by = 0; by < ny; ++by) {
        for (int bx = 0; bx < nx; ++bx) {
            double sum = 0;
            for (int j = 0; j < Size; ++j)
                sum += rowMeans[static_cast<std::size_t>(by * Size + j) * nx + bx];
            const double mean = sum / Size;
            blockMeans[static_cast<std::size_t>(by) * nx + bx] = mean;
            total += mean;
        }
    }
    const double count = static_cast<double>(nx) * ny;
    double spread = 0;
    // A Size above 480 leaves no whole block; the spread then stays 0 instead of dividing by zero.
    if (count > 0) {
        const double mu = total / count;
        for (double m : blockMeans)
            spread += (m - mu) * (m - mu);
        spread = std::sqrt(spread / count);
    }
    if (ShowProgress)
        reportProgress(Gauge, 100);
    return spread;
}

double ChannelMean(const PictureView& Bitmap, int Channel)
{
    requireMottleArea(Bitmap);
    const int byte = channelByte(Channel);
    double s = 0;
    for (int y = 0; y < kAreaHeight; ++y) {
        const std::uint8_t* row = Bitmap.row(y);
        std::int64_t sum = 0;
        for (int x = 0; x < kAreaWidth; ++x)
            sum += row[3 * x + byte];
        s = (s + static_cast<double>(sum)) / kAreaWidth;
    }
    s /= kAreaHeight;
    // Falls as s grows; CalcMottle divides by its root, so a larger s raises the mottle figure.
    return std::exp(1.0 - s);
}

double CalcMottle(const PictureView& Bitmap, const ProgressCallback& Gauge, int Channel)
{
    requireMottleArea(Bitmap);
    reportProgress(Gauge, 0);
    const double m = ChannelMean(Bitmap, Channel);
    double spectrum[6] = {};
    for (int k = 1; k <= 5; ++k) {
        reportProgress(Gauge, 20 * k);
        const int size = roundHalfEvenInt(6.0 * std::pow(2.0, k - 1));
        // Progress is off here because the inner 0 and 100 would make the gauge jump between the
        // steps reported above.
        spectrum[k] = MottleSpectrum(Bitmap, Gauge, Channel, size, false);
    }
    double sum = 0;
    for (int k = 1; k <= 4; ++k) {
        // Gives 3, 5, 10 and 21 for k = 1 to 4, so the division by f below never meets zero.
        const int f = roundHalfEvenInt(6.0 * std::pow(2.0, k - 1) * 1.5 / 3.45);
        const double growth = spectrum[k + 1] - spectrum[k];
        const double sensitivity = ContrastSensitivity(f);
        sum += growth * growth * sensitivity * sensitivity / f;
    }
    return m != 0 ? std::sqrt(sum) / std::sqrt(m) : std::sqrt(sum);
}

}  // namespace corvala
