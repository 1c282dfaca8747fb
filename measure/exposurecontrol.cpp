/*
 * Turns the brightness of a camera frame's centre into the next exposure value.
 * MeasureCentreBrightness reduces a grey histogram to four sums, ExposureStepFor picks a case and
 * a signed step from them, and ApplyExposureStep adds that step to the previous state. Nothing is
 * kept here between calls: the caller carries the ExposureState and the idle tick counter from one
 * tick to the next, and passes on the brightness and the step of the same frame together.
 */
#include "measure/exposurecontrol.h"

#include "platform/numbers.h"

#include <algorithm>
#include <array>

using corvala::roundHalfEvenInt;

namespace {
constexpr int kWindowRadius = 100;
constexpr int kBrightFrom = 150;
constexpr int kSaturatedFrom = 200;
constexpr int kDarkBelow = 50;
constexpr int kMiddleTo = 155;
constexpr std::int64_t kManyDarkPixels = 5000;
constexpr int kLargestStep = 10;
constexpr int kLargestDarkStepUp = 32;
constexpr int kLargestDarkStepDown = -30;
constexpr int kDarkStepDown = -32;

std::array<std::int64_t, 256> centreHistogram(const QImage& frame)
{
    std::array<std::int64_t, 256> histogram{};
    // The loop below reads three bytes a pixel, so other formats are converted first.
    const QImage bgr = frame.format() == QImage::Format_BGR888 ? frame : frame.convertToFormat(QImage::Format_BGR888);
    const int cx = bgr.width() / 2;
    const int cy = bgr.height() / 2;
    // Both bounds are inclusive: a 640 x 480 frame gives columns 220..420 and rows 140..340, and a
    // smaller frame gives fewer pixels.
    const int top = std::max(0, cy - kWindowRadius);
    const int bottom = std::min(bgr.height() - 1, cy + kWindowRadius);
    const int left = std::max(0, cx - kWindowRadius);
    const int right = std::min(bgr.width() - 1, cx + kWindowRadius);
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = bgr.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            const uchar* pixel = row + 3 * x;
            ++histogram[size_t((pixel[0] + pixel[1] + pixel[2]) / 3)];
        }
    }
    return histogram;
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString firstDiagnostic(ExposureCase kind, const CentreBrightness& b, double ratio, int exposure)
{
    const QString rounded = QString::number(roundHalfEvenInt(ratio));
    switch (kind) {
    case ExposureCase::NothingBright:
    case ExposureCase::AllSaturated:
        return QStringLiteral("r%1:%2").arg(b.brightMoment).arg(exposure);
    case ExposureCase::FewDark:
        return QStringLiteral("r%1:%2:%3").arg(b.darkPixels).arg(rounded).arg(exposure);
    case ExposureCase::ManyDark:
        break;
    }
    return QStringLiteral("%1:%2:%3").arg(b.middlePixels).arg(rounded).arg(exposure);
}
}  // namespace

CentreBrightness MeasureCentreBrightness(const QImage& frame)
{
    CentreBrightness b;
    // A null frame leaves the sums at 0, which ExposureStepFor answers with a step of +10.
    if (frame.isNull())
        return b;
    const std::array<std::int64_t, 256> h = centreHistogram(frame);
    for (int g = 0; g < 256; ++g) {
        const std::int64_t count = h[size_t(g)];
        // Grey 150 itself weighs 0, so a frame with no brighter grey still counts as
        // NothingBright.
        if (g >= kBrightFrom)
            b.brightMoment += count * (g - kBrightFrom);
        if (g >= kBrightFrom && g < kSaturatedFrom)
            b.moderateMoment += count * (g - kBrightFrom);
        if (g < kDarkBelow)
            b.darkPixels += count;
        if (g >= kDarkBelow && g <= kMiddleTo)
            b.middlePixels += count;
    }
    return b;
}

ExposureStep ExposureStepFor(const CentreBrightness& b, int brightBase)
{
    ExposureStep s;
    const bool middleEmpty = b.middlePixels == 0;
    if (b.brightMoment == 0) {
        s.kind = ExposureCase::NothingBright;
        s.step = middleEmpty ? kLargestStep : 1;
        return s;
    }
    // The bright weight lies wholly at 200 or above; returning here also keeps the division below
    // from a zero divisor.
    if (b.moderateMoment == 0) {
        s.kind = ExposureCase::AllSaturated;
        s.step = middleEmpty ? -kLargestStep : -1;
        return s;
    }
    s.brightRatio = double(b.brightMoment) / double(b.moderateMoment);
    if (b.darkPixels < kManyDarkPixels) {
        s.kind = ExposureCase::FewDark;
        // With a base of 100, a ratio of 20 gives 80 / 20 = 4, while a ratio of 500 gives -20,
        // held at -10.
        s.step = std::clamp(roundHalfEvenInt((brightBase - s.brightRatio) / 20), -kLargestStep, kLargestStep);
        return s;
    }
    s.kind = ExposureCase::ManyDark;
    s.frameRatio = s.brightRatio;
    // With a base of 100, a ratio of 1 gives 33, held at 32; 190 gives -30, which stays, and 220
    // gives -40, which becomes -32.
    s.step = roundHalfEvenInt((brightBase - s.brightRatio) / 3);
    // The frame the camera sees is mostly dark: a step down is taken larger
    // than the step it was limited to, as the camera has always done.
    if (s.step > kLargestDarkStepUp)
        s.step = kLargestDarkStepUp;
    else if (s.step < kLargestDarkStepDown)
        s.step = kDarkStepDown;
    return s;
}

ExposureState ApplyExposureStep(const ExposureState& state, const CentreBrightness& brightness,
                                const ExposureStep& step, int brightBase, ExposureDiagnostics* diagnostics)
{
    ExposureState next;
    next.prevExposure = state.exposure;
    next.prevBrightRatio = step.frameRatio;
    // The move can be smaller than the step: exposure 5 with step -10 ends at 3, while the
    // captions still show -10.
    next.exposure = std::clamp(state.exposure + step.step, kLowestExposure, kHighestExposure);
    if (diagnostics) {
        const double ratio = step.frameRatio;
        const double change = ratio - state.prevBrightRatio;
        // The distance left to the base over the last change of the ratio; an unchanged ratio
        // takes 1 instead of dividing by zero.
        const double gain = change == 0 ? 1.0 : (brightBase - ratio) / change;
        diagnostics->label4 = firstDiagnostic(step.kind, brightness, step.brightRatio, state.exposure)
                              + QStringLiteral(":%1:%2").arg(next.exposure).arg(step.step);
        diagnostics->label11 = QStringLiteral("%1-%2=%3(%4)")
                                   .arg(twoDecimals(ratio), twoDecimals(state.prevBrightRatio), twoDecimals(change))
                                   .arg(state.exposure - state.prevExposure);
        diagnostics->label12 = twoDecimals(gain) + QLatin1Char(':') + twoDecimals(step.step * gain);
    }
    return next;
}

ExposureFrame NextExposureFrame(bool frameGrabbed, int& idleTicks)
{
    if (frameGrabbed)
        return ExposureFrame::Use;
    // Starting from 0, two ticks wait and the third requests; the counter then stays at 2, so
    // further ticks without a frame request again until the caller resets it.
    if (idleTicks > 1)
        return ExposureFrame::Request;
    ++idleTicks;
    return ExposureFrame::Wait;
}
