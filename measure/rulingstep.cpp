/*
 * Steps, checks and converts screen rulings that are held as text. A step parses the text, moves
 * it through stepWithin inside the limits of the display unit, and snaps it to 0.05 for a result
 * or to whole lines for a free ruling. Only RulingUnitSwitch keeps state: the last pair of
 * converted texts.
 */
#include "measure/rulingstep.h"

#include "app/valuetexts.h"
#include "platform/numbers.h"

#include <algorithm>
#include <utility>

using corvala::roundHalfEven;

namespace {
// The ruling a caption shows with an empty fixed ruling.
constexpr double kFreeRulingStart = 42;
// Result rulings step on a grid of 0.05 lines.
constexpr double kGridPerLine = 20;
constexpr double kResultStep = 0.05;

double shownOrZero(const QString& text)
{
    return ParseShownNumber(text).value_or(0);
}

// One step within the limits; `snap` puts the stepped value on its grid.
template <typename Snap>
double stepWithin(double v, int direction, double step, bool metric, Snap snap)
{
    // In metric display 18.02 stepped down gives 17.97, which snaps to 17.95 and is raised to 18.
    const RulingLimits limits = RulingLimitsFor(metric);
    // The grid can lie beyond a limit the value was just short of.
    if (direction < 0 && v > limits.lowest)
        return std::max(snap(v - step), limits.lowest);
    if (direction > 0 && v < limits.highest)
        return std::min(snap(v + step), limits.highest);
    return v;
}
}  // namespace

RulingLimits RulingLimitsFor(bool metric)
{
    return metric ? RulingLimits{18, 150} : RulingLimits{45, 400};
}

std::optional<double> TypedRuling(const QString& text)
{
    const std::optional<double> v = ParseShownNumber(text);
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!v || !(*v > 0))
        return std::nullopt;
    return v;
}

std::optional<double> SteppedResultRuling(const QString& caption, int direction, bool metric)
{
    const std::optional<double> shown = TypedRuling(caption);
    if (!shown)
        return std::nullopt;
    // 60.02 stepped up gives 60.07; times 20 that is 1201.4, rounded 1201, so the result is 60.05.
    return stepWithin(*shown, direction, kResultStep, metric, [](double stepped) {
        return double(roundHalfEven(stepped * kGridPerLine)) / kGridPerLine;
    });
}

double PeriodOfRuling(double ruling, bool metric, int ppi)
{
    // Lines per cm times 2.54 are lines per inch: 60 lines/cm at 10000 ppi give about 65.6 pixels.
    return metric ? ppi / (2.54 * ruling) : ppi / ruling;
}

std::optional<QString> SteppedFreeRuling(const QString& lines, const QString& caption, int direction, bool metric)
{
    double v = 0;
    if (direction == 0) {
        const std::optional<double> typed = TypedRuling(caption);
        if (!typed)
            return std::nullopt;
        // A typed ruling is not held to the limits, only rounded: 60.4 becomes 60.
        v = *typed;
    } else {
        v = lines.isEmpty() ? kFreeRulingStart : shownOrZero(lines);
        v = stepWithin(v, direction, 1.0, metric, [](double stepped) { return double(roundHalfEven(stepped)); });
    }
    return QString::number(roundHalfEven(v));
}

QString RulingUnitSwitch::Convert(const QString& text, bool toMetric)
{
    if (!TypedRuling(text))
        return text;
    // 150 lines per inch become 59.06 per cm, and computing back would give 150.01, so the
    // remembered text is returned instead. An edited text no longer equals `after` and is
    // converted afresh.
    if (!after.isEmpty() && text == after && toMetric != afterMetric) {
        std::swap(before, after);
        afterMetric = toMetric;
        return after;
    }
    before = text;
    after = toMetric ? InchToMetric(text, std::uint8_t(UnitMode::Ruling), false)
                     : MetricToInch(text, std::uint8_t(UnitMode::Ruling));
    afterMetric = toMetric;
    return after;
}
