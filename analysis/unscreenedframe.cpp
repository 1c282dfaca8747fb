#include "analysis/unscreenedframe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace corvala {

namespace {

// Every fourth pixel of every fourth row: more than enough for a smooth
// shading and for the share of a screen's smallest dots.
constexpr int kSampleStep = 4;
// A sample this many noise widths from the frame's shading is structure (a
// dot, a hole, an edge), not noise ...
constexpr double kNoiseWidths = 4;
// ... and never less than this many grey values (a frame without noise).
constexpr double kLeastStep = 6;
// A frame with structure in fewer samples than this share (dust, a
// scratch) is still one population: a screen's smallest dots cover more.
constexpr double kLargestUnscreenedShare = 0.001;
// The spread about the shading of one population is its noise; a screen of
// low contrast in the middle tones spreads the whole frame wider.
constexpr double kNoiseSpreads = 2;
constexpr double kLeastSpread = 2;
// The tone of one population in the light sense (0 dark .. 255 light):
// decided only outside the band around the middle.
constexpr double kDarkAtMost = 104;
constexpr double kLightAtLeast = 152;

// The channel in its light sense: the bytes rise with light, channel 3
// (255 minus the largest byte) with darkness.
int lightValue(const std::uint8_t* pixel, int channel)
{
    const int v = channelValue(pixel, channel);
    return channel == 3 ? 255 - v : v;
}

// The smooth shading of the frame (lens and light): the quadratic surface
// in x and y nearest to the samples.
class Shading {
public:
    static constexpr int kTerms = 6;

    double at(double x, double y) const
    {
        const std::array<double, kTerms> t = terms(x, y);
        double v = 0;
        for (int i = 0; i < kTerms; ++i)
            v += c[i] * t[i];
        return v;
    }
    void add(double x, double y, double v)
    {
        const std::array<double, kTerms> t = terms(x, y);
        for (int i = 0; i < kTerms; ++i) {
            rhs[i] += t[i] * v;
            for (int j = 0; j < kTerms; ++j)
                normal[i][j] += t[i] * t[j];
        }
    }
    // Solves the normal equations; a singular system keeps the mean only.
    void fit(double mean)
    {
        std::array<std::array<double, kTerms + 1>, kTerms> m{};
        for (int i = 0; i < kTerms; ++i) {
            for (int j = 0; j < kTerms; ++j)
                m[i][j] = normal[i][j];
            m[i][kTerms] = rhs[i];
        }
        for (int col = 0; col < kTerms; ++col) {
            int pivot = col;
            for (int r = col + 1; r < kTerms; ++r)
                if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                    pivot = r;
            if (std::fabs(m[pivot][col]) < 1e-9) {
                c = {mean, 0, 0, 0, 0, 0};
                return;
            }
            std::swap(m[col], m[pivot]);
            for (int r = 0; r < kTerms; ++r) {
                if (r == col)
                    continue;
                const double f = m[r][col] / m[col][col];
                for (int k = col; k <= kTerms; ++k)
                    m[r][k] -= f * m[col][k];
            }
        }
        for (int i = 0; i < kTerms; ++i)
            c[i] = m[i][kTerms] / m[i][i];
    }

private:
    static std::array<double, kTerms> terms(double x, double y) { return {1, x, y, x * x, x * y, y * y}; }
    std::array<std::array<double, kTerms>, kTerms> normal{};
    std::array<double, kTerms> rhs{};
    std::array<double, kTerms> c{};
};

// The noise of the camera from the steps between horizontal neighbours: the
// smaller nine tenths of them lie inside the flat regions of any frame and
// are the noise alone. Their root mean square is 1.116 times the noise's
// width (the difference of two normal values, cut at 1.645 of its width).
double noiseWidth(const std::array<std::int64_t, 256>& steps, std::int64_t count)
{
    constexpr double kKeptShare = 0.9;
    constexpr double kCutNormalRms = 1.116;
    const double kept = kKeptShare * double(count);
    double taken = 0;
    double squares = 0;
    for (int d = 0; d < 256 && taken < kept; ++d) {
        const double n = std::min(double(steps[size_t(d)]), kept - taken);
        taken += n;
        squares += n * d * d;
    }
    return taken > 0 ? std::sqrt(squares / taken) / kCutNormalRms : 0;
}

struct ChannelLook {
    bool structured = true;
    double mean = 0;
};

// Whether one channel shows anything but noise about a smooth shading, and
// its mean in the light sense.
ChannelLook lookAt(const PictureView& bitmap, int channel)
{
    const double halfWidth = bitmap.width / 2.0;
    const double halfHeight = bitmap.height / 2.0;
    auto nx = [&](int x) { return (x - halfWidth) / halfWidth; };
    auto ny = [&](int y) { return (y - halfHeight) / halfHeight; };

    Shading shading;
    std::array<std::int64_t, 256> steps{};
    std::int64_t samples = 0;
    double sum = 0;
    for (int y = 0; y < bitmap.height; y += kSampleStep) {
        const std::uint8_t* row = bitmap.row(y);
        for (int x = 0; x + 1 < bitmap.width; x += kSampleStep) {
            const int v = lightValue(row + 3 * x, channel);
            shading.add(nx(x), ny(y), v);
            ++steps[size_t(std::abs(v - lightValue(row + 3 * (x + 1), channel)))];
            sum += v;
            ++samples;
        }
    }
    ChannelLook look;
    look.mean = sum / double(samples);
    shading.fit(look.mean);

    const double noise = noiseWidth(steps, samples);
    const double step = std::max(kLeastStep, kNoiseWidths * noise);
    const auto mostStructured = static_cast<std::int64_t>(kLargestUnscreenedShare * double(samples));
    std::int64_t structured = 0;
    double squares = 0;
    for (int y = 0; y < bitmap.height; y += kSampleStep) {
        const std::uint8_t* row = bitmap.row(y);
        for (int x = 0; x + 1 < bitmap.width; x += kSampleStep) {
            const double off = lightValue(row + 3 * x, channel) - shading.at(nx(x), ny(y));
            squares += off * off;
            if (std::fabs(off) > step && ++structured > mostStructured)
                return look;
        }
    }
    const double spread = std::sqrt(squares / double(samples));
    look.structured = spread > std::max(kLeastSpread, kNoiseSpreads * noise);
    return look;
}

}  // namespace

FrameTone JudgeFrameTone(const PictureView& bitmap, int channel)
{
    if (bitmap.width < 2 || bitmap.height < 2)
        return FrameTone::Screened;
    // A screen printed in one ink may hardly show in the channel analysed
    // (cyan in the blue byte): the frame is one population only when no
    // colour channel shows more.
    for (int c = 0; c < 3; ++c)
        if (c != channel && lookAt(bitmap, c).structured)
            return FrameTone::Screened;
    const ChannelLook look = lookAt(bitmap, channel);
    if (look.structured)
        return FrameTone::Screened;
    if (look.mean <= kDarkAtMost)
        return FrameTone::Dark;
    if (look.mean >= kLightAtLeast)
        return FrameTone::Light;
    return FrameTone::Doubtful;
}

}  // namespace corvala
