#pragma once
// The conditions of the result search: what the search dialog's boxes ask
// for, turned into a SELECT of table `data` whose typed values are bound,
// never spliced into the statement. Plain rules, no widgets.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

// The searchable columns of the field lists, in their order, with captions
// (the language pass replaces the captions).
struct SearchField {
    QString column;
    QString caption;
};
extern std::array<SearchField, 7> gsSearchFields;
// The field of the series number (compared as a number) and of the curve.
constexpr int kSeriesSearchField = 0;
constexpr int kCurveSearchField = 1;

// What the search dialog's boxes hold when Search is pressed.
struct ResultSearchInput {
    std::optional<QDate> from;
    std::optional<QDate> to;
    QString plateType;
    // The built-in plate type (0..7) of the entry chosen from the list; -1
    // for a typed text or a custom type.
    int plateTypeId = -1;
    QString job;
    // The list's first entry (no job) is chosen.
    bool noJob = false;
    // The two advanced conditions: a field of gsSearchFields (-1 none) and a text.
    struct Advanced {
        int field = -1;
        QString text;
    };
    std::array<Advanced, 2> advanced;
};

// The SELECT and the values bound to its placeholders, in order.
struct ResultSearch {
    QString statement;
    QVariantList values;
    // The job and curve columns of the results table are to be shown.
    bool showCurveColumns = false;
};

// A text chosen from a list asks for exactly that value: it is put between
// double quotes, even when it holds quotes itself.
QString ExactChoiceText(const QString& text);

// The advanced condition (0 or 1) whose series number is no plain decimal
// integer; nothing when both can be searched.
std::optional<int> BadSeriesNumber(const ResultSearchInput& input);

// The statement of a search (the series numbers checked beforehand). Texts
// are compared as stored (apostrophes escaped), in lower case unless
// `systemLanguage` is 7 or 8 (Chinese, Japanese); patterns are trimmed.
ResultSearch BuildResultSearch(const ResultSearchInput& input, int systemLanguage);

// The statement with its values written in, for the log.
QString ReadableSearchSQL(const ResultSearch& search);
