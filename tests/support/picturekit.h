#pragma once
// Synthetic pictures with known truth for the image-analysis tests and
// benchmarks: uniform fields, single round dots of known size, and halftone
// screens of known dot area, ruling and angle, optionally blurred and noisy.
// Every picture is QImage::Format_BGR888. Header-only so benchmarks can use it.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace corvala::test {

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
};

inline constexpr Bgr kInk{30, 30, 30};
inline constexpr Bgr kPaper{235, 235, 235};

inline QImage uniformField(int width, int height, Bgr colour)
{
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            p[3 * x] = colour.b;
            p[3 * x + 1] = colour.g;
            p[3 * x + 2] = colour.r;
        }
    }
    return image;
}

namespace detail {

// Coverage (0..1) per pixel to picture: paper where 0, ink where 1.
inline QImage paint(const std::vector<float>& coverage, int width, int height, Bgr ink, Bgr paper,
                    double blurSigma, double noiseSigma, unsigned seed)
{
    std::vector<float> field = coverage;
    if (blurSigma > 0) {
        const int radius = std::max(1, static_cast<int>(std::ceil(3 * blurSigma)));
        std::vector<float> kernel(2 * radius + 1);
        float total = 0;
        for (int k = -radius; k <= radius; ++k)
            total += kernel[k + radius] = static_cast<float>(std::exp(-k * k / (2 * blurSigma * blurSigma)));
        for (float& k : kernel)
            k /= total;
        std::vector<float> pass(field.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] * field[y * width + std::clamp(x + k, 0, width - 1)];
                pass[y * width + x] = sum;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] * pass[std::clamp(y + k, 0, height - 1) * width + x];
                field[y * width + x] = sum;
            }
    }
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, noiseSigma > 0 ? noiseSigma : 1.0);
    QImage image(width, height, QImage::Format_BGR888);
    const double inkBytes[3] = {double(ink.b), double(ink.g), double(ink.r)};
    const double paperBytes[3] = {double(paper.b), double(paper.g), double(paper.r)};
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double c = field[y * width + x];
            const double n = noiseSigma > 0 ? noise(random) : 0.0;
            for (int byte = 0; byte < 3; ++byte) {
                const double v = paperBytes[byte] + (inkBytes[byte] - paperBytes[byte]) * c + n;
                p[3 * x + byte] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return image;
}

}  // namespace detail

// One round ink dot of the given radius (pixels) on paper; exact area pi r².
struct SingleDotSpec {
    int width = 640;
    int height = 480;
    double centreX = 320;
    double centreY = 240;
    double radius = 10;
    Bgr ink = kInk;
    Bgr paper = kPaper;
    int supersample = 4;
};

inline QImage singleDot(const SingleDotSpec& spec)
{
    std::vector<float> coverage(static_cast<std::size_t>(spec.width) * spec.height, 0.0f);
    const int s = spec.supersample;
    const double r2 = spec.radius * spec.radius;
    const int y0 = std::max(0, static_cast<int>(spec.centreY - spec.radius) - 1);
    const int y1 = std::min(spec.height - 1, static_cast<int>(spec.centreY + spec.radius) + 1);
    const int x0 = std::max(0, static_cast<int>(spec.centreX - spec.radius) - 1);
    const int x1 = std::min(spec.width - 1, static_cast<int>(spec.centreX + spec.radius) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    const double dx = x + (i + 0.5) / s - 0.5 - spec.centreX;
                    const double dy = y + (j + 0.5) / s - 0.5 - spec.centreY;
                    inside += dx * dx + dy * dy <= r2;
                }
            coverage[static_cast<std::size_t>(y) * spec.width + x] = static_cast<float>(inside) / (s * s);
        }
    return detail::paint(coverage, spec.width, spec.height, spec.ink, spec.paper, 0, 0, 1);
}

// An amplitude-modulated screen: round ink dots on the lattice up to 50 %
// dot area, round paper holes between the lattice points above it; or, with
// `roundInkDots`, round ink dots at every tone as a plate carries them: apart
// up to pi/4 (78.5 %) with the paper between them one connected web, and
// overlapping above it; or, with `cosineSpot`, the round-square spot of a
// digitally made screen, ink where cos(2 pi u / P) + cos(2 pi v / P) exceeds
// the level of the dot area: at 50 % ink and paper are the same squares, a
// checkerboard whose dots touch their four neighbours at the corners; or,
// with `elliptical`, elongated dots (0.6 as wide across as along the
// screen's first direction) of two kinds: the cone, ink where
// hypot(u, v / 0.6) stays below the level, whose dots join into chains along
// u and whose holes become slits across the cell corners at high tones; and
// the cosine, ink where cos(2 pi u / P) + 0.6 cos(2 pi v / P) exceeds the
// level, whose high tones mirror the low ones, with ink and paper both
// running in unbroken chains along v in the middle tones.
enum class EllipticalSpot { None, Cone, Cosine };

struct LensCorrection {
    double shiftX = 0;
    double shiftY = 0;
    double lift = 0;
    double contrast = 0;
};

struct ScreenSpec {
    int width = 1280;
    int height = 1024;
    double lpi = 150;
    double ppi = 10000;  // the default calibration
    double angleDegrees = 0;
    double dotArea = 0.5;  // ink share 0..1
    Bgr ink = kInk;
    Bgr paper = kPaper;
    double blurSigma = 0;
    double noiseSigma = 0;
    unsigned seed = 1;
    double originX = 0.37;  // lattice origin, off the pixel grid
    double originY = 0.61;
    int supersample = 4;
    bool roundInkDots = false;
    bool cosineSpot = false;
    EllipticalSpot elliptical = EllipticalSpot::None;
    // The frame as a camera whose lens and illumination this correction (the
    // arguments of WarpFrame) undoes delivers it: the corrected frame shows
    // the screen as specified.
    std::optional<LensCorrection> correctedBy = std::nullopt;

    double period() const { return ppi / lpi; }
};

namespace detail {

// The ink share of a lattice cell under a round dot of radius r (period 1):
// above r = 1/2 the dot reaches into its four neighbours' cells.
inline double roundDotShare(double r)
{
    const double whole = std::numbers::pi * r * r;
    if (r <= 0.5)
        return whole;
    const double d = 0.5;
    const double beyondOneSide = r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d);
    return std::min(1.0, whole - 4 * beyondOneSide);
}

// The radius (period 1) whose round dot covers `share` of its cell.
inline double roundDotRadius(double share)
{
    if (share <= std::numbers::pi / 4)
        return std::sqrt(share / std::numbers::pi);
    double low = 0;
    double high = std::numbers::sqrt2 / 2;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (roundDotShare(mid) < share ? low : high) = mid;
    }
    return (low + high) / 2;
}

// The share of a lattice cell where (cos a + cos b) / 2 exceeds `level`, a
// and b running over whole periods: for each a the share of b is exact.
inline double cosineSpotShare(double level)
{
    constexpr int kSteps = 4096;
    double sum = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double a = 2 * std::numbers::pi * (i + 0.5) / kSteps;
        sum += std::acos(std::clamp(2 * level - std::cos(a), -1.0, 1.0)) / std::numbers::pi;
    }
    return sum / kSteps;
}

// The level whose cosine spot covers `share` of its cell (0 for one half).
inline double cosineSpotLevel(double share)
{
    if (share == 0.5)
        return 0;
    double low = -1;
    double high = 1;
    for (int i = 0; i < 50; ++i) {
        const double mid = (low + high) / 2;
        (cosineSpotShare(mid) > share ? low : high) = mid;
    }
    return (low + high) / 2;
}

inline constexpr double kEllipseRatio = 0.6;

// The elongated spot's value at (u, v) in periods, offsets from the nearest
// lattice point for the cone; ink where it exceeds the level.
inline double ellipticalSpotValue(EllipticalSpot kind, double u, double v)
{
    if (kind == EllipticalSpot::Cosine)
        return std::cos(2 * std::numbers::pi * u) + kEllipseRatio * std::cos(2 * std::numbers::pi * v);
    const double du = u - std::nearbyint(u);
    const double dv = v - std::nearbyint(v);
    return -std::hypot(du, dv / kEllipseRatio);
}

// The level whose elongated spot covers `share` of its cell, counted on a
// fine grid over one cell.
inline double ellipticalSpotLevel(EllipticalSpot kind, double share)
{
    constexpr int kSteps = 400;
    std::vector<double> values;
    values.reserve(kSteps * kSteps);
    for (int j = 0; j < kSteps; ++j)
        for (int i = 0; i < kSteps; ++i)
            values.push_back(ellipticalSpotValue(kind, (i + 0.5) / kSteps, (j + 0.5) / kSteps));
    std::sort(values.begin(), values.end());
    const auto inkSamples = static_cast<std::size_t>(std::lround(share * values.size()));
    if (inkSamples == 0)
        return values.back() + 1;
    if (inkSamples >= values.size())
        return values.front() - 1;
    const std::size_t firstInk = values.size() - inkSamples;
    return (values[firstInk - 1] + values[firstInk]) / 2;
}

// Where the correction puts each pixel of the camera's frame, and the
// brightness it gives it there: the inverse of WarpFrame, which takes the
// corrected pixel (i, j) from the frame's pixel (i + dx, j + dy) and lifts it
// by its distance from the centre.
class UncorrectedLens {
public:
    UncorrectedLens(const LensCorrection& lens, int width, int height)
        : lens(lens), cx((width - 1) / 2), cy((height - 1) / 2)
    {
    }

    // The corrected position (centred) of the frame's pixel (x, y).
    std::pair<double, double> corrected(int x, int y) const
    {
        const double u = x - cx;
        const double v = y - cy;
        double i = u;
        double j = v;
        for (int step = 0; step < 8; ++step) {
            i = u - lens.shiftX * std::sin(kQuarterPi * i / cx) * std::cos(kQuarterPi * j / cy);
            j = v - lens.shiftY * std::sin(kQuarterPi * j / cy) * std::cos(kQuarterPi * i / cx);
        }
        return {i, j};
    }
    std::pair<double, double> offset(int x, int y) const
    {
        const auto [i, j] = corrected(x, y);
        return {i + cx - x, j + cy - y};
    }

    // The byte the frame holds where the corrected picture shows `shown`.
    double uncorrectedByte(double shown, int x, int y) const
    {
        const auto [i, j] = corrected(x, y);
        const double r = (i * i + j * j) / 100000.0;
        const double contrast = 0.01 * r * lens.contrast;
        return (shown + 30 - r * lens.lift + contrast * 127) / (1 + contrast);
    }

private:
    static constexpr double kQuarterPi = std::numbers::pi / 4;
    LensCorrection lens;
    int cx;
    int cy;
};

}  // namespace detail

struct RenderedScreen {
    QImage image;
    double inkShare = 0;  // the rendered ink coverage over the whole picture
};

inline RenderedScreen renderScreen(const ScreenSpec& spec)
{
    const double period = spec.period();
    const bool elliptical = spec.elliptical != EllipticalSpot::None;
    const bool holes = spec.dotArea > 0.5 && !spec.roundInkDots && !spec.cosineSpot && !elliptical;
    const double share = holes ? 1.0 - spec.dotArea : spec.dotArea;
    const double radius = period * detail::roundDotRadius(share);
    const double r2 = radius * radius;
    const double angle = spec.angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    const double offset = holes ? period / 2 : 0.0;
    const int s = spec.supersample;
    const double level = spec.cosineSpot ? detail::cosineSpotLevel(spec.dotArea)
                         : elliptical      ? detail::ellipticalSpotLevel(spec.elliptical, spec.dotArea)
                                           : 0.0;
    const double toPhase = 2 * std::numbers::pi / period;
    auto isInk = [&](double u, double v) {
        if (spec.cosineSpot)
            return (std::cos(toPhase * u) + std::cos(toPhase * v)) / 2 > level;
        if (elliptical)
            return detail::ellipticalSpotValue(spec.elliptical, u / period, v / period) > level;
        const double du = u - period * std::nearbyint(u / period);
        const double dv = v - period * std::nearbyint(v / period);
        return du * du + dv * dv <= r2;
    };

    std::optional<detail::UncorrectedLens> lens;
    if (spec.correctedBy)
        lens.emplace(*spec.correctedBy, spec.width, spec.height);

    std::vector<float> coverage(static_cast<std::size_t>(spec.width) * spec.height);
    double total = 0;
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            // The lens moves a pixel's samples as one: its distortion hardly
            // changes across a pixel.
            const auto [lensX, lensY] = lens ? lens->offset(x, y) : std::pair{0.0, 0.0};
            auto cover = [&](double shiftX, double shiftY) {
                int inside = 0;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) {
                        const double px = x + shiftX + (i + 0.5) / s - 0.5 - spec.originX;
                        const double py = y + shiftY + (j + 0.5) / s - 0.5 - spec.originY;
                        const double u = px * c + py * sn - offset;
                        const double v = -px * sn + py * c - offset;
                        inside += isInk(u, v);
                    }
                const double share = static_cast<double>(inside) / (s * s);
                return holes ? 1.0 - share : share;
            };
            const double served = cover(lensX, lensY);
            coverage[static_cast<std::size_t>(y) * spec.width + x] = static_cast<float>(served);
            // The truth is the screen's own share, not that of the frame the lens bent.
            total += lens ? cover(0, 0) : served;
        }
    RenderedScreen rendered;
    rendered.inkShare = total / (static_cast<double>(spec.width) * spec.height);
    rendered.image = detail::paint(coverage, spec.width, spec.height, spec.ink, spec.paper, spec.blurSigma,
                                   spec.noiseSigma, spec.seed);
    if (lens)
        for (int y = 0; y < spec.height; ++y) {
            std::uint8_t* p = rendered.image.scanLine(y);
            for (int x = 0; x < spec.width; ++x)
                for (int byte = 0; byte < 3; ++byte) {
                    const double v = lens->uncorrectedByte(p[3 * x + byte], x, y);
                    p[3 * x + byte] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
                }
        }
    return rendered;
}

}  // namespace corvala::test
