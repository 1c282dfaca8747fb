/*
 * Reads the three texts as numbers and compares them, with both limits belonging to the tolerance.
 */
#include "curves/tolerancejudgment.h"

#include "curves/curvepoints.h"

ToleranceJudgment JudgeTolerance(const QString& diff, const QString& tolp, const QString& toln)
{
    const auto d = ParseCurveNumber(diff);
    const auto plus = ParseCurveNumber(tolp);
    const auto minus = ParseCurveNumber(toln);
    if (!d || !plus || !minus)
        return ToleranceJudgment::Unknown;
    // With tolerances 2.0 and 1.5, -1.5 is within and -1.6 outside.
    return -*minus <= *d && *d <= *plus ? ToleranceJudgment::Within : ToleranceJudgment::Outside;
}
