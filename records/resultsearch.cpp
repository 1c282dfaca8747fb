/*
 * Turns the filled boxes of the search dialog into one SELECT whose conditions are joined with
 * AND. BuildResultSearch collects a Condition for each box that limits the search, then appends
 * the SQL pieces and their values in the same order, so the nth placeholder meets the nth value.
 * Texts go through TextCondition, which picks an exact or a LIKE comparison, while series numbers
 * are compared as integers. ReadableSearchSQL relies on the same order when it writes the values
 * back in.
 */
#include "records/resultsearch.h"

#include "app/qavdata.h"

#include <QRegularExpression>

// The order matters: kSeriesSearchField and kCurveSearchField index this array, and the column
// text goes into the statement as it stands, so only the captions may change at run time.
std::array<SearchField, 7> gsSearchFields = {{{QStringLiteral("MeasId"), QStringLiteral("Series")},
                                              {QStringLiteral("Curve"), QStringLiteral("Curve")},
                                              {QStringLiteral("Operator"), QStringLiteral("Operator")},
                                              {QStringLiteral("Comment"), QStringLiteral("Comment")},
                                              {QStringLiteral("Device"), QStringLiteral("Device")},
                                              {QStringLiteral("Serial"), QStringLiteral("Serial")},
                                              {QStringLiteral("ActVersion"), QStringLiteral("Version")}}};

namespace {

const QChar kQuote = QLatin1Char('"');

// Dates are stored as "dd.mm.yyyy", which does not sort as text; the key
// "yyyymmdd" built from the column does.
const QString kDateKey = DateKey(QStringLiteral("actdate"));

bool KeepsCase(int systemLanguage)
{
    return systemLanguage == 7 || systemLanguage == 8;
}

std::optional<qlonglong> SeriesNumber(const QString& text)
{
    // The pattern lets through only an optional sign and decimal digits; toLongLong then refuses
    // what overflows. " +12 " gives 12, while "12a" and "99999999999999999999" give nothing.
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = trimmed.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

struct Condition {
    // Holds exactly one placeholder for each entry of `values`, in the same order.
    QString sql;
    QVariantList values;
};

// The comparison and value of a typed text: "*" stands for any run of
// characters, any other text is looked for anywhere (a single character only
// at the start) when `pattern` allows it.
std::pair<QString, QString> Comparison(QString text, bool pattern)
{
    // A star turns off the automatic wildcards: "ab*" becomes "ab%" and matches only at the start.
    // Without a star "ab" becomes "%ab%" and "a" becomes "a%"; with `pattern` false the text has
    // to match the whole column.
    if (text.contains(QLatin1Char('*'))) {
        text.replace(QLatin1Char('*'), QLatin1Char('%'));
        return {QStringLiteral(" like "), text};
    }
    if (pattern)
        text = text.size() == 1 ? text + QLatin1Char('%') : QLatin1Char('%') + text + QLatin1Char('%');
    return {QStringLiteral(" LIKE "), text};
}

QString ComparedColumn(const QString& column, int systemLanguage)
{
    // Works as a pair with ComparedValue: both get the same language, so column and value are
    // folded alike.
    return KeepsCase(systemLanguage) ? column : QStringLiteral("LOWER(") + column + QLatin1Char(')');
}

QString ComparedValue(const QString& value, int systemLanguage)
{
    return SQLCaseText(EscapeQuotes(value).trimmed(), systemLanguage);
}

// A text asking for an exact value (a pick from a list among them) is
// compared as stored, so a name finds itself whatever characters it holds.
Condition TextCondition(const QString& column, const QString& text, bool pattern, int systemLanguage)
{
    // An exact text leaves before Comparison and ComparedValue, so it gains no wildcards, its
    // stars stay stars and its outer spaces are kept.
    if (const std::optional<QString> exact = ExactSearchText(text))
        return {ExactTextCondition(column, KeepsCase(systemLanguage)), {EscapeQuotes(*exact)}};
    const auto [comparison, value] = Comparison(text, pattern);
    return {ComparedColumn(column, systemLanguage) + comparison + QLatin1Char('?'),
            {ComparedValue(value, systemLanguage)}};
}

Condition PlateTypeCondition(const ResultSearchInput& input, int systemLanguage)
{
    Condition name = TextCondition(QStringLiteral("PlateType"), input.plateType, true, systemLanguage);
    const bool exact = ExactSearchText(input.plateType).has_value();
    // A typed pattern or a custom type is matched by name alone.
    if (!exact || input.plateTypeId < 0)
        return name;
    // Rows of a built-in type are found by its id too, whatever language
    // their name was stored in.
    name.sql = QStringLiteral("((") + name.sql + QStringLiteral(") OR (PlateTypeId=?))");
    // Goes last because its placeholder follows the name's. The outer parentheses keep the OR
    // together, since AND binds tighter when the pieces are joined.
    name.values << input.plateTypeId;
    return name;
}

Condition AdvancedCondition(const ResultSearchInput::Advanced& advanced, int systemLanguage)
{
    // Text that is no number falls back to series 0, so BadSeriesNumber has to be asked before the
    // search is built.
    if (advanced.field == kSeriesSearchField)
        return {QStringLiteral("MeasId=?"), {SeriesNumber(advanced.text).value_or(0)}};
    const QString& column = gsSearchFields[size_t(advanced.field)].column;
    // The curve gets no automatic wildcards: "1" finds curve 1 but not 10, while "1*" finds both.
    return TextCondition(column, advanced.text, advanced.field != kCurveSearchField, systemLanguage);
}

bool TakesPart(const ResultSearchInput::Advanced& advanced)
{
    // The range test also guards the array index in AdvancedCondition.
    return advanced.field >= 0 && advanced.field < int(gsSearchFields.size()) && !advanced.text.isEmpty();
}

}  // namespace

QString ExactChoiceText(const QString& text)
{
    return kQuote + text + kQuote;
}

std::optional<int> BadSeriesNumber(const ResultSearchInput& input)
{
    for (int i = 0; i < int(input.advanced.size()); ++i) {
        const ResultSearchInput::Advanced& advanced = input.advanced[size_t(i)];
        // An empty series box passes because it takes no part in the search. With both conditions
        // bad, the first index, 0, is returned.
        if (advanced.field == kSeriesSearchField && !advanced.text.isEmpty() && !SeriesNumber(advanced.text))
            return i;
    }
    return std::nullopt;
}

ResultSearch BuildResultSearch(const ResultSearchInput& input, int systemLanguage)
{
    std::vector<Condition> conditions;
    // Each bound is optional and inclusive, so the same day in both finds that day's rows.
    if (input.from)
        conditions.push_back({kDateKey + QStringLiteral(">=?"), {DateKeyOf(*input.from)}});
    if (input.to)
        conditions.push_back({kDateKey + QStringLiteral("<=?"), {DateKeyOf(*input.to)}});
    if (!input.plateType.isEmpty())
        conditions.push_back(PlateTypeCondition(input, systemLanguage));
    if (input.noJob)
        conditions.push_back({QStringLiteral("JobId=0"), {}});
    else if (!input.job.isEmpty())
        conditions.push_back(TextCondition(QStringLiteral("Job"), input.job, true, systemLanguage));
    bool seriesOrCurve = false;
    for (const ResultSearchInput::Advanced& advanced : input.advanced) {
        if (!TakesPart(advanced))
            continue;
        conditions.push_back(AdvancedCondition(advanced, systemLanguage));
        seriesOrCurve = seriesOrCurve || advanced.field == kSeriesSearchField || advanced.field == kCurveSearchField;
    }

    ResultSearch search;
    search.statement = QStringLiteral("select * from data ");
    for (size_t i = 0; i < conditions.size(); ++i) {
        // Without conditions no WHERE is added and the statement returns every row of `data`.
        search.statement += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + conditions[i].sql;
        search.values += conditions[i].values;
    }
    search.showCurveColumns = !input.job.isEmpty() || input.noJob || seriesOrCurve;
    return search;
}

QString ReadableSearchSQL(const ResultSearch& search)
{
    QString text;
    qsizetype next = 0;
    for (const QChar c : search.statement) {
        // Walks the statement and not the growing text, so a question mark inside a value is not
        // taken for a placeholder. A placeholder without a value left is copied as it is.
        if (c != QLatin1Char('?') || next >= search.values.size()) {
            text += c;
            continue;
        }
        const QVariant& value = search.values[next++];
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        text += number ? value.toString() : QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    }
    return text;
}
