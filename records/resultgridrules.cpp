#include "records/resultgridrules.h"

#include <optional>

namespace {

std::optional<int> SeriesNumberOfCaption(const QString& caption)
{
    const qsizetype dash = caption.indexOf(QLatin1Char('-'));
    // The number ends a blank before " - "; a dash in the first two places
    // leaves no number.
    if (dash < 2)
        return std::nullopt;
    bool ok = false;
    const int n = caption.left(dash - 1).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

int CompareSeriesCaptions(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    const std::optional<int> na = SeriesNumberOfCaption(a);
    const std::optional<int> nb = SeriesNumberOfCaption(b);
    if (!na || !nb)
        return 0;
    return (*na > *nb) - (*na < *nb);
}
