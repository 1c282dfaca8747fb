/*
 * Orders two cell texts by turning each into a key where the style calls for one, a double for
 * numbers or an int for dates and times, and comparing the keys. compareGridCells picks the path;
 * the parsers return nothing for a text they cannot read, and compareOptional places that before
 * every key. Nothing here keeps state, so a text is parsed again at each comparison.
 */
#include "platform/gridsort.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace corvala {

namespace {

template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    if (*a < *b)
        return -1;
    return *b < *a ? 1 : 0;
}

int compareTexts(const QString& a, const QString& b)
{
    const int c = QString::localeAwareCompare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A typed comparison needs both texts to parse: "9" and "10" compare as numbers, while "9" and
// "abc" fall through to text.
int compareAutomatic(const QString& a, const QString& b, const QLocale& locale)
{
    const auto na = gridCellNumber(a, locale);
    const auto nb = gridCellNumber(b, locale);
    if (na && nb)
        return compareOptional(na, nb);
    const auto da = gridCellDateKey(a, locale);
    const auto db = gridCellDateKey(b, locale);
    if (da && db)
        return compareOptional(da, db);
    return compareTexts(a, b);
}

}  // namespace

std::optional<double> gridCellNumber(const QString& text, const QLocale& locale)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString sep = locale.decimalPoint();
    if (sep != QStringLiteral("."))
        t.replace(sep, QStringLiteral("."));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // A NaN would be neither less nor greater than any number and so tie with all of them.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> gridCellDateKey(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = locale.toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        return std::nullopt;
    // 31.12.2023 gives 20231231; with the year leading, integer order is date order.
    return d.year() * 10000 + d.month() * 100 + d.day();
}

std::optional<int> gridCellTimeKey(const QString& text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!time.isValid())
        return std::nullopt;
    // "1:02:03" gives 3723.
    return time.msecsSinceStartOfDay() / 1000;
}

int compareGridCells(GridSortStyle style, const QString& a, const QString& b,
                     const GridCellComparison& custom, const QLocale& locale)
{
    switch (style) {
    case GridSortStyle::Text:
        return compareTexts(a, b);
    case GridSortStyle::Numeric:
        return compareOptional(gridCellNumber(a, locale), gridCellNumber(b, locale));
    case GridSortStyle::Date:
        return compareOptional(gridCellDateKey(a, locale), gridCellDateKey(b, locale));
    case GridSortStyle::Time:
        return compareOptional(gridCellTimeKey(a), gridCellTimeKey(b));
    case GridSortStyle::Custom:
        // Calling an empty std::function would throw.
        return custom ? custom(a, b) : 0;
    case GridSortStyle::Automatic:
        break;
    }
    return compareAutomatic(a, b, locale);
}

}  // namespace corvala
