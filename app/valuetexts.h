#pragma once
// The conversions of result texts between the two unit systems and of the
// stored settings code to its colour name. Results travel between windows as
// the texts shown in labels, with the locale's decimal separator, so every
// conversion parses and formats such texts. None of them needs a window.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// The quantities that change with the unit system.
enum class UnitMode : std::uint8_t {
    Ruling = 1,    // lines per cm  <-> lines per inch (x 2.54)
    DotSize = 2,   // square micrometre <-> square mil (/ 645.16)
    Length = 3,    // micrometre <-> mil (/ 25.4)
};

// A shown number (locale separator, blanks around allowed); nothing when the
// text is no number.
std::optional<double> ParseShownNumber(const QString& text);
// "%1.2f" with the locale's separator.
QString FormatTwoDecimals(double value);

// Metric display text to inch display, "%1.2f"; any other mode, or a text
// that is no number, comes back unchanged.
QString MetricToInch(const QString& text, std::uint8_t mode);
// Inch display text back to metric, "%1.2f"; with `rounded` dot sizes and
// lengths become whole numbers (half to even) while rulings keep two
// decimals. A text that is no number gives the empty text; any other mode
// gives `otherMode`.
QString InchToMetric(const QString& text, std::uint8_t mode, bool rounded, const QString& otherMode = {});
// The colour name of a settings code: its first digit 0..3 names the channel,
// 4 is Auto, followed by the channel Auto chose when the second digit names
// one; empty for anything else.
QString ColorCodeText(const QString& code);
// A time of day in the long time format that results and target patches
// carry and that is read back as a time: "hh:mm:ss", 24 hours, no zone.
QString LongTimeText(const QTime& time);
// A date in the one form every stored row carries (results, target checks
// and their patches, series, the target's expiry): "dd.mm.yyyy".
QString DMYText(const QDate& date);
// The date of a text "dd.mm.yyyy" (a part that is no number counts as 0).
// Any other length, or a part that is 0, gives the current date and time; an
// impossible date (month 13) throws std::invalid_argument.
QDateTime DMYToDate(const QString& text);
