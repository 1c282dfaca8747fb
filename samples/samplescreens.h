#pragma once
// The sample screens of the program folder carry their truth in their names:
// "screen-<ruling>lpi-<angle>deg-<dot area>pct.png", rendered for a
// calibration of 10000 pixels per inch. Header-only, so the sample maker and
// the tests read the names the same way.

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace corvala::samples {

constexpr int kSamplePixelsPerInch = 10000;

struct SampleTruth {
    int lpi = 0;
    int angleDegrees = 0;
    int dotAreaPercent = 0;
};

inline std::optional<SampleTruth> sampleTruth(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^screen-(\\d+)lpi-(\\d+)deg-(\\d+)pct\\.png$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const SampleTruth truth{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    if (truth.lpi <= 0 || truth.dotAreaPercent <= 0 || truth.dotAreaPercent >= 100)
        return std::nullopt;
    return truth;
}

}  // namespace corvala::samples
