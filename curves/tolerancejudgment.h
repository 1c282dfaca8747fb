#pragma once
// Whether a measured deviation lies within a point's tolerances. The curve
// measurement and the target check judge the same way: the deviation as the
// grid shows it (one decimal, read back), so a value that rounds onto a limit
// counts as within.

#include <QString>

enum class ToleranceJudgment { Unknown, Within, Outside };

// Within when -toln <= diff <= tolp, both limits included (toln is the minus
// tolerance as a positive number); Unknown when a text is empty or no number.
ToleranceJudgment JudgeTolerance(const QString& diff, const QString& tolp, const QString& toln);
