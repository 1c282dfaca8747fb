#pragma once
// The live picture's exposure control as plain rules: how bright the centre
// of a frame is, the exposure step that brightness asks for, and when a tick
// of the control asks the camera for a frame. The measuring window's timer
// runs them and writes the exposure to the camera.

#include <QImage>
#include <QString>

#include <cstdint>

// Exposure values the camera takes.
constexpr int kLowestExposure = 3;
constexpr int kHighestExposure = 2047;

// The grey-value sums of the 201 x 201 pixels around the frame's centre,
// clamped to the frame.
struct CentreBrightness {
    std::int64_t brightMoment = 0;    // S1: (g - 150) over g = 150..255
    std::int64_t moderateMoment = 0;  // S2: (g - 150) over g = 150..199
    std::int64_t middlePixels = 0;    // C1: g = 50..155
    std::int64_t darkPixels = 0;      // C2: g = 0..49
};
CentreBrightness MeasureCentreBrightness(const QImage& frame);

enum class ExposureCase : std::uint8_t { NothingBright, AllSaturated, FewDark, ManyDark };

struct ExposureStep {
    ExposureCase kind = ExposureCase::NothingBright;
    int step = 0;
    // The bright ratio S1 / S2 (0 when S2 is 0) and the frame's ratio the
    // next frame is compared with (the bright ratio for ManyDark only, else 0).
    double brightRatio = 0;
    double frameRatio = 0;
};
ExposureStep ExposureStepFor(const CentreBrightness& brightness, int brightBase);

// The control's own state between ticks.
struct ExposureState {
    int exposure = 0;
    int prevExposure = 0;
    double prevBrightRatio = 0;
};

// The diagnostic captions of one correction (hidden labels 4, 11 and 12).
struct ExposureDiagnostics {
    QString label4;
    QString label11;
    QString label12;
};

// Applies a step: the previous values move back and the exposure stays
// within what the camera takes. Fills the diagnostics when asked.
ExposureState ApplyExposureStep(const ExposureState& state, const CentreBrightness& brightness,
                                const ExposureStep& step, int brightBase, ExposureDiagnostics* diagnostics = nullptr);

// A tick without a frame: the frame of the last request is used when it has
// come; otherwise a frame is requested from the third idle tick on.
enum class ExposureFrame : std::uint8_t { Use, Request, Wait };
ExposureFrame NextExposureFrame(bool frameGrabbed, int& idleTicks);

// A step this large still corrects much; the analysis waits for a smaller one.
inline bool IsLargeExposureStep(int step) { return step > 1 || step < -1; }
