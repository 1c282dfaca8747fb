/*
 * Turns result texts into numbers and back, so a unit conversion parses a shown text, scales it
 * and formats it again with two decimals. Because only the text survives, repeated conversion
 * loses precision: a length of 1 becomes 0.04 in inch display and 1.02 on the way back. Settings
 * codes, times and dates get their texts here too.
 */
#include "app/valuetexts.h"

#include "app/langtext.h"
#include "app/qavdata.h"
#include "platform/numbers.h"

#include <QLocale>

#include <stdexcept>

std::optional<double> ParseShownNumber(const QString& text)
{
    QLocale locale;
    // Without this a grouped text could be read as a much larger number; now it counts as no
    // number.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString FormatTwoDecimals(double value)
{
    // asprintf writes a point whatever the locale, so the separator is exchanged afterwards.
    return DotToDecimalSep(QString::asprintf("%1.2f", value));
}

QString MetricToInch(const QString& text, std::uint8_t mode)
{
    const std::optional<double> value = ParseShownNumber(text);
    if (!value)
        return text;
    switch (UnitMode(mode)) {
    case UnitMode::Ruling:
        return FormatTwoDecimals(*value * 2.54);
    case UnitMode::DotSize:
        return FormatTwoDecimals(*value / 645.16);
    case UnitMode::Length:
        return FormatTwoDecimals(*value / 25.4);
    }
    return text;
}

QString InchToMetric(const QString& text, std::uint8_t mode, bool rounded, const QString& otherMode)
{
    const std::optional<double> value = ParseShownNumber(text);
    if (!value)
        return {};
    double metric = 0;
    switch (UnitMode(mode)) {
    case UnitMode::Ruling:
        // Returns before the rounding below, so a ruling keeps its decimals even when `rounded` is
        // set.
        return FormatTwoDecimals(*value / 2.54);
    case UnitMode::DotSize:
        metric = *value * 645.16;
        break;
    case UnitMode::Length:
        metric = *value * 25.4;
        break;
    default:
        return otherMode;
    }
    // A length of 2 gives 50.8: "51" when rounded, otherwise 50.80.
    if (rounded)
        return QString::number(corvala::roundHalfEven(metric));
    return FormatTwoDecimals(metric);
}

QString ColorCodeText(const QString& code)
{
    constexpr int kFirstColourText = 260;
    constexpr int kAutoText = 264;
    if (code.isEmpty() || !code[0].isDigit())
        return {};
    const int colour = code[0].digitValue();
    if (colour < 4)
        return LangText(kFirstColourText + colour);
    if (colour > 4)
        return {};
    // "42" joins texts 264 and 262; "4" or "47" falls through to the plain word.
    if (code.size() > 1 && code[1].isDigit() && code[1].digitValue() <= 3)
        return LangText(kAutoText) + QStringLiteral(" - ") + LangText(kFirstColourText + code[1].digitValue());
    return QStringLiteral("Auto");
}

QString LongTimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString DMYText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QDateTime DMYToDate(const QString& text)
{
    if (text.size() != 10)
        return QDateTime::currentDateTime();
    // The separators are skipped unchecked, so "31-12-2024" is read as well.
    auto part = [&text](int from, int length) { return text.mid(from, length).toInt(); };
    const int day = part(0, 2);
    const int month = part(3, 2);
    const int year = part(6, 4);
    if (day == 0 || month == 0 || year == 0)
        return QDateTime::currentDateTime();
    const QDate date(year, month, day);
    // The 30th of February passes the zero test and throws here, so callers must expect it.
    if (!date.isValid())
        throw std::invalid_argument("Invalid argument to date encode");
    return QDateTime(date, QTime(0, 0));
}
