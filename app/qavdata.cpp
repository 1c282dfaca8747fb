/*
 * Moves data between the edits of a panel and the database, with small helpers for texts, dates,
 * lists and grids. BuildWhereClause and BuildSQL read the TQavRegEdit children of a container and
 * return statement text with placeholders plus the values to bind, which must stay in the same
 * order. Values pass through EscapeQuotes on their way to the database, and the list fillers undo
 * that with UnescapeQuotes.
 */
#include "app/qavdata.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"

#include "app/pcheck.h"
#include "app/qavregedit.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QVariant>

#include <array>

QString ProgramVersionText(std::uint8_t kind, const corvala::FileVersion& v)
{
    if (!v.present)
        return {};
    switch (kind) {
    case 3:
        return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.release);
    case 4:
        return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
    default:
        return QStringLiteral("%1.%2").arg(v.major).arg(v.minor);
    }
}

QString ProgramVersionText(std::uint8_t kind)
{
    return ProgramVersionText(kind, corvala::programFileVersion());
}

QString EscapeQuotes(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), kQuoteEscape);
}

QString UnescapeQuotes(const QString& text)
{
    QString result = text;
    return result.replace(kQuoteEscape, QLatin1Char('\''));
}

QString LocaleDecimalSeparator()
{
    return QLocale().decimalPoint();
}

// Only the first dot is replaced: with a decimal comma " 12.5 " becomes "12,5". The result is
// trimmed even when the separator is a dot already, which DecimalSepToDot does not do.
QString DotToDecimalSep(const QString& text)
{
    QString result = text;
    const QString separator = LocaleDecimalSeparator();
    if (separator != QLatin1String(".")) {
        const qsizetype dot = result.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            result.replace(dot, 1, separator);
    }
    return result.trimmed();
}

QString DecimalSepToDot(const QString& text)
{
    QString result = text;
    const QString separator = LocaleDecimalSeparator();
    // An empty separator would be found at position 0 and put a dot in front of the text.
    if (separator != QLatin1String(".") && !separator.isEmpty()) {
        const qsizetype at = result.indexOf(separator);
        if (at >= 0)
            result.replace(at, separator.size(), QStringLiteral("."));
    }
    return result;
}

// Codes 7 and 8 keep the text as typed. For codes below 7 BuildWhereClause wraps the column in
// LOWER(), so the pattern is lowered here to match it.
QString SQLCaseText(const QString& text, int languageCode)
{
    if (languageCode == 7 || languageCode == 8)
        return text;
    return QLocale().toLower(text);
}

// Decides between exact and pattern search. A text wholly in double quotes gives its inside
// unchanged, spaces included; a quote elsewhere is dropped, so 5" film searches for exactly "5
// film". No quote gives nullopt, and the caller builds a pattern instead.
std::optional<QString> ExactSearchText(const QString& text)
{
    const QChar quote = QLatin1Char('"');
    const QString trimmed = text.trimmed();
    // The size test must come first: front() and back() need a non-empty text, and a single quote
    // is not a pair.
    if (trimmed.size() >= 2 && trimmed.front() == quote && trimmed.back() == quote)
        return trimmed.mid(1, trimmed.size() - 2);
    if (text.contains(quote))
        return QString(text).remove(quote).trimmed();
    return std::nullopt;
}

// Either form has exactly one placeholder. Without keepCase the database lowers both sides, so the
// caller binds the value in its typed case.
QString ExactTextCondition(const QString& column, bool keepCase)
{
    if (keepCase)
        return column + QStringLiteral(" = ?");
    return QStringLiteral("LOWER(") + column + QStringLiteral(") = LOWER(?)");
}

namespace {
// Looks one level deep only, so edits inside a nested group box are not found. The order of
// children() becomes the order of the conditions.
template <class T>
QList<T*> directChildren(const QWidget* container)
{
    QList<T*> result;
    if (!container)
        return result;
    for (QObject* child : container->children()) {
        if (auto* typed = qobject_cast<T*>(child))
            result.append(typed);
    }
    return result;
}

// Column names come from the windows' design; anything else never reaches SQL.
bool isPlainColumnName(const QString& name)
{
    // A qualified name such as data.id fails too, and BuildWhereClause then leaves that field out
    // without a message.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Typing "a" gives "a%", "ab" gives "%ab%" and "a*b" gives "a%b". Once the user types a star, no
// wildcard is added at the ends.
QString textSearchPattern(QString typed, QString* op)
{
    if (!typed.contains(QLatin1Char('*'))) {
        // One character searches by prefix, longer texts by containment.
        if (typed.size() > 1)
            typed.prepend(QLatin1Char('%'));
        typed.append(QLatin1Char('%'));
    }
    *op = QStringLiteral(" like ");
    typed.replace(QLatin1Char('*'), QLatin1Char('%'));
    return typed;
}
}  // namespace

// Joins one condition for each filled edit with "and". When no edit contributes, the sql is empty,
// so the caller must not put a bare WHERE in front of it.
SqlWithValues BuildWhereClause(const QWidget* container, int languageCode)
{
    SqlWithValues where;
    for (const TQavRegEdit* edit : directChildren<TQavRegEdit>(container)) {
        if (edit->text().isEmpty() || edit->FieldName.isEmpty() || !isPlainColumnName(edit->FieldName))
            continue;
        if (!where.sql.isEmpty())
            where.sql += QStringLiteral(" and ");
        if (!edit->IsString) {
            where.sql += edit->FieldName + QStringLiteral("=?");
            where.values << EscapeQuotes(edit->text().trimmed());
            continue;
        }
        // Tested before the pattern search, which would otherwise take the typed quotes as part of
        // the text.
        if (const std::optional<QString> exact = ExactSearchText(edit->text())) {
            where.sql += ExactTextCondition(edit->FieldName, languageCode >= 7);
            where.values << EscapeQuotes(*exact);
            continue;
        }
        QString op;
        const QString pattern = textSearchPattern(edit->text(), &op);
        if (languageCode >= 7)
            where.sql += edit->FieldName + op + QLatin1Char('?');
        else
            where.sql += QStringLiteral("LOWER(") + edit->FieldName + QLatin1Char(')') + op + QLatin1Char('?');
        // Escaped like the stored texts, so a typed apostrophe finds them.
        where.values << EscapeQuotes(SQLCaseText(pattern.trimmed(), languageCode));
    }
    return where;
}

// Rearranges a stored dd.mm.yyyy text into yyyymmdd, so "31.12.2024" becomes "20241231" and
// comparing texts compares dates. DateKeyOf must keep producing the same form. The column goes
// into the SQL as it is, not as a bound value.
QString DateKey(const QString& column)
{
    return QStringLiteral("(substr(%1,7,4)||substr(%1,4,2)||substr(%1,1,2))").arg(column);
}

QString DateKeyOf(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Builds the value list of a row, one placeholder for each column from 1 to columnCount. With
// three columns and edits for 1 and 3, the sql is "?,?,?" and the second value stays empty. Edits
// with Column 0 take no part.
std::optional<SqlWithValues> BuildSQL(const QWidget* container, int columnCount)
{
    constexpr int kMaxColumns = 20;
    std::array<QString, kMaxColumns + 1> columnTexts;
    for (const TQavRegEdit* edit : directChildren<TQavRegEdit>(container)) {
        if (edit->text().isEmpty() || edit->Column == 0)
            continue;
        // Guards the array write below; one column out of range abandons the whole list.
        if (edit->Column > kMaxColumns || edit->Column < 0) {
            corvala::dialogs().error(QStringLiteral("Error in fuction BuildSQL: Column > 20"));
            return std::nullopt;
        }
        // When two edits share a column, the later child wins.
        columnTexts[static_cast<std::size_t>(edit->Column)] = EscapeQuotes(edit->text());
    }
    SqlWithValues list;
    const int count = std::clamp(columnCount, 0, kMaxColumns);
    for (int column = 1; column <= count; ++column) {
        if (column > 1)
            list.sql += QLatin1Char(',');
        list.sql += QLatin1Char('?');
        list.values << columnTexts[static_cast<std::size_t>(column)];
    }
    return list;
}

// Clears direct children only. Check boxes of other classes than TPCheck match no branch and keep
// their state.
void ClearFields(QWidget* container, bool alsoCheckBoxes)
{
    if (!container)
        return;
    for (QObject* child : container->children()) {
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            edit->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
        } else if (auto* check = qobject_cast<TPCheck*>(child)) {
            if (alsoCheckBoxes)
                check->setChecked(false);
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            // The prefix separates value labels from captions: "lODotA" is emptied, "lDate" keeps
            // its text.
            if (label->objectName().startsWith(QLatin1String("lO")))
                label->clear();
        }
    }
}

namespace {
template <class AddItem>
void forEachRecordFromFirst(QSqlQuery& query, AddItem&& add)
{
    if (!query.isActive() || !query.isSelect())
        return;
    // A query already on its first record is read from there, because first() fails on a
    // forward-only query that has moved. Afterwards the query stands behind its last record.
    bool more = query.at() == 0 || query.first();
    while (more) {
        add(query.value(0).toString());
        more = query.next();
    }
}
}  // namespace

// firstItem is added as given, without unescaping. If the query is not an active SELECT, the box
// holds just that item.
void FillItemsFromQuery(const QString& firstItem, QComboBox* box, QSqlQuery& query)
{
    box->clear();
    if (!firstItem.isEmpty())
        box->addItem(firstItem);
    forEachRecordFromFirst(query, [box](const QString& text) { box->addItem(UnescapeQuotes(text)); });
}

void FillItemsFromQueryNonEmpty(const QString& firstItem, QListWidget* box, QSqlQuery& query)
{
    box->clear();
    if (!firstItem.isEmpty())
        box->addItem(firstItem);
    forEachRecordFromFirst(query, [box](const QString& text) {
        if (!text.trimmed().isEmpty())
            box->addItem(UnescapeQuotes(text));
    });
}

// Counts rows with an id, so blank rows do not add to the total. With one fixed row, three filled
// rows and row 2 current, the text is "2/3"; on a blank or fixed row it is "0/3".
QString GridRowPositionText(const corvala::GridAdapter& grid, int idColumn)
{
    int rows = 0;
    for (int row = grid.fixedRows(); row < grid.rowCount(); ++row)
        rows += grid.cell(idColumn, row).isEmpty() ? 0 : 1;
    const int current = grid.currentRow();
    const bool shown = current >= grid.fixedRows() && !grid.cell(idColumn, current).isEmpty();
    return QStringLiteral("%1/%2").arg(shown ? current : 0).arg(rows);
}

// A change of the current row calls show at once, while content changes only start a zero timer.
// Filling a grid with a hundred rows therefore restarts the timer each time and calls show once,
// when the event loop runs again and the cells are filled. Timer and connections end with context,
// so whatever show uses must live as long.
void FollowGridRows(corvala::GridAdapter* grid, int idColumn, QObject* context, std::function<void()> show)
{
    auto* pending = new QTimer(context);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, context, show);
    QObject::connect(grid, &corvala::GridAdapter::currentRowChanged, context, show);
    const QAbstractItemModel* model = grid->table()->model();
    auto later = [pending] { pending->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, pending, later);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, pending, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, pending, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, pending,
                     [pending, idColumn](const QModelIndex& from, const QModelIndex& to) {
                         // Only changes that touch the id column can alter the count; with
                         // idColumn 0 a change to columns 2 to 4 is ignored.
                         if (from.column() <= idColumn && idColumn <= to.column())
                             pending->start();
                     });
}

void CopyChartSeries(corvala::ChartWidget& dest, const corvala::ChartWidget& source)
{
    corvala::copyChartSeries(dest, source);
}

// The bit number wraps at 8, so bit 10 sets bit 2 and turns 1 into 5.
std::uint8_t SetFlagBit(std::uint8_t set, unsigned bit)
{
    return static_cast<std::uint8_t>(set | (1u << (bit % 8)));
}

// Negative zero and NaN fail both comparisons and also give valueForZero.
int FloatSign(double value, int valueForZero)
{
    if (value < 0)
        return -1;
    if (value > 0)
        return 1;
    return valueForZero;
}
