/*
 * Reads, writes, copies and deletes job rows through SQL built from one table of column names, so
 * a job travels as a list of texts whose index is its column position. Names and free texts are
 * escaped on the way into a statement and unescaped on the way out. Each operation runs its
 * statements through a TDbOperation under a step number and turns a failure into an empty
 * optional, false or a fallback value. Deleting and copying need several statements, so they share
 * a transaction. The customer look-ups work the same way on the customer connection.
 */
#include "records/jobstore.h"

#include "records/picturewriter.h"
#include "records/resultrowlayout.h"

#include "app/dberror.h"
#include "app/qavdatadm.h"
#include "app/recordsgone.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// The order must match the table's own column order: reads take "select *" by position, while
// writes look up the name here. If the two differed, a text read from one column would be saved
// into another. The names go into the SQL text itself, so they must stay plain identifiers.
const std::array<const char*, kOrderColumnCount> OrderColumns = {
    "Id",        "Orderno",  "Name",    "Qavdate",    "Customer", "Operator", "Press",  "Ink",     "Substrate",
    "Emulsion",  "Material", "Thickness", "Planarity", "Resolution", "Laser",  "Lams",   "Ruling",  "Imager",
    "MainExp",   "BackExp",  "Washout", "Drying",     "PostExp",  "Developer", "Finishing", "Comment"};

namespace {
// The position is used as the index as it stands, so it must lie between 0 and 25.
QString column(int position)
{
    return QString::fromLatin1(OrderColumns[position]);
}

// The columns from..to joined by commas, as a statement names them.
QString columnList(int from, int to)
{
    // Both ends are included: 1 to 3 gives "Orderno,Name,Qavdate".
    QStringList names;
    for (int position = from; position <= to; ++position)
        names << column(position);
    return names.join(QLatin1Char(','));
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The texts of columns from..to, escaped for storing.
QVariantList escapedValues(const JobRow& job, int from, int to)
{
    // The values follow the same ascending order as the column names built for the same range,
    // which is what pairs each one with its question mark. A row that is too short yields empty
    // texts for the rest.
    QVariantList values;
    for (int position = from; position <= to; ++position)
        values << EscapeQuotes(job.value(position));
    return values;
}

JobRow rowOf(const QSqlQuery& query)
{
    JobRow row = EmptyJobRow();
    // The smaller count wins: with fewer fields the remaining entries stay empty, and extra fields
    // are ignored, so the row has 26 entries either way.
    const int fields = std::min(query.record().count(), kOrderColumnCount);
    for (int position = 0; position < fields; ++position)
        row[position] = UnescapeQuotes(query.value(position).toString());
    return row;
}

// The number a copy's name carries: the integer between the last blank,
// "(" or letter of the copy word and the closing bracket; 0 when none.
int copyNumberOf(const QString& name, const QString& copyWord)
{
    if (!name.endsWith(QLatin1Char(')')))
        return 0;
    const int close = name.size() - 1;
    int open = close - 1;
    // Walks left from the bracket. For "Plate Copy (3)" it stops at the "(" and leaves "3"; if
    // nothing stops it, open ends at -1 and the whole text before the bracket is tried.
    while (open >= 0 && name[open] != QLatin1Char(' ') && name[open] != QLatin1Char('(')
           && !copyWord.contains(name[open]))
        --open;
    bool isNumber = false;
    const int number = name.mid(open + 1, close - open - 1).toInt(&isNumber);
    // Text such as "(new)" or an empty pair of brackets is no integer and counts as no number.
    return isNumber ? number : 0;
}
}  // namespace

JobRow EmptyJobRow()
{
    // Filled to full length so that callers can assign any column by its index.
    JobRow row;
    for (int position = 0; position < kOrderColumnCount; ++position)
        row << QString();
    return row;
}

QString NewCopyName(const QString& sourceName, const QString& copyWord, const QStringList& existingNames)
{
    const QString base = sourceName + QLatin1Char(' ') + copyWord;
    // The highest number in use decides, so gaps are not filled. With "Plate Copy" and "Plate Copy
    // (2)" present, a copy of "Plate" becomes "Plate Copy (3)".
    int largest = 0;
    bool baseTaken = false;
    for (const QString& name : existingNames) {
        largest = std::max(largest, copyNumberOf(name, copyWord));
        // A name that merely contains the base is enough to mark it as taken.
        baseTaken = baseTaken || name.contains(base);
    }
    if (largest > 0)
        return base + QStringLiteral(" (%1)").arg(largest + 1);
    // The copy without a number counts as the first, so the next one gets 2.
    return baseTaken ? base + QStringLiteral(" (2)") : base;
}

// The connection is picked once, here. Without a data module the store holds an invalid
// connection.
JobStore::JobStore() : database(QavDataDm ? QavDataDm->db() : QSqlDatabase()) {}

JobStore::JobStore(QSqlDatabase db) : database(std::move(db)) {}

std::optional<QList<JobRow>> JobStore::LoadJobs(const SqlWithValues& filter)
{
    TDbOperation operation(43, QStringLiteral("Load order data"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The condition becomes part of the statement as written; only its values are bound.
    QString sql = QStringLiteral("select * from orders");
    if (!filter.sql.isEmpty())
        sql += QStringLiteral(" where ") + filter.sql;
    if (!operation.exec(2, query, sql, filter.values))
        return std::nullopt;
    QList<JobRow> jobs;
    while (query.next())
        jobs << rowOf(query);
    // next() returns false at the end of the rows and also when fetching fails. The error tells
    // them apart, and a partly read list is dropped rather than passed off as complete.
    if (query.lastError().isValid()) {
        operation.failWith(2, query.lastError());
        return std::nullopt;
    }
    return jobs;
}

std::optional<JobRow> JobStore::loadOne(qint64 id, int number, const QString& name, int step)
{
    TDbOperation operation(number, name);
    if (number == 47)
        operation.logAs(name, QStringLiteral(" "));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(step, query, QStringLiteral("select * from orders where id=?"), {id}))
        return std::nullopt;
    // A missing row is not reported as a failure, yet the caller gets the same empty result for
    // both.
    if (!query.next())
        return std::nullopt;
    return rowOf(query);
}

std::optional<JobRow> JobStore::LoadJob(qint64 id)
{
    return loadOne(id, 43, QStringLiteral("Load order data"), 1);
}

std::optional<JobRow> JobStore::LoadJobDetail(qint64 id)
{
    return loadOne(id, 47, QStringLiteral("Order detail"), 2);
}

bool JobStore::ValueTaken(int position, const QString& text, const QString& ownId)
{
    TDbOperation operation(45, QStringLiteral("Check order"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The column name cannot be bound, so it comes from the fixed table, while the text is escaped
    // to match its stored form.
    if (!operation.exec(2, query, QStringLiteral("select Id from orders where %1=?").arg(column(position)),
                        {EscapeQuotes(text)}))
        return true;
    // Several jobs may hold the text, so the search goes on past the job's own row.
    while (query.next())
        if (query.value(0).toString() != ownId)
            return true;
    return false;
}

int JobStore::SeriesCount(qint64 id)
{
    TDbOperation operation(45, QStringLiteral("Check order"));
    QSqlQuery query(database);
    if (!operation.exec(1, query, QStringLiteral("select count(*) from measure where orderid=?"), {id}))
        return 0;
    return query.next() ? query.value(0).toInt() : 0;
}

std::optional<qint64> JobStore::InsertJob(const JobRow& job)
{
    TDbOperation operation(42, QStringLiteral("Insert order"));
    operation.logAs(QStringLiteral("Insert order"), QStringLiteral(" "));
    QSqlQuery query(database);
    // The range starts at 1 to leave out the id, which makes the last position, 25, also the
    // number of columns and of question marks.
    const QString sql = QStringLiteral("insert into orders (%1) values (%2)")
                            .arg(columnList(1, kCommentColumn), placeholders(kCommentColumn));
    if (!operation.exec(1, query, sql, escapedValues(job, 1, kCommentColumn), true))
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

bool JobStore::UpdateJob(qint64 id, const JobRow& job, bool writeOrderNo)
{
    TDbOperation operation(46, QStringLiteral("Update order data"));
    operation.logAs(QStringLiteral("Update order data"), QStringLiteral(" "));
    // Starting at the name leaves the stored order number untouched, with 24 assignments instead
    // of 25.
    const int first = writeOrderNo ? kOrderNoColumn : kNameColumn;
    QStringList assignments;
    for (int position = first; position <= kCommentColumn; ++position)
        assignments << column(position) + QStringLiteral("=?");
    QVariantList values = escapedValues(job, first, kCommentColumn);
    // The id comes last because its question mark stands in the where clause, after all
    // assignments.
    values << id;
    QSqlQuery query(database);
    return operation.exec(1, query,
                          QStringLiteral("update orders set %1 where id=?").arg(assignments.join(QLatin1Char(','))),
                          values);
}

bool JobStore::DeleteJob(qint64 id, const QString& imageFolder)
{
    TDbOperation operation(44, QStringLiteral("Delete order"));
    // The early returns below never commit; they leave the open transaction to end with this
    // object.
    TDbTransaction transaction(database);
    if (!transaction.begun()) {
        operation.failWith(1, transaction.error());
        return false;
    }
    QSqlQuery query(database);
    // The chain stops at the first failing statement. Picture ids must be read before the `data`
    // rows that hold them are deleted, and the job's own row goes last.
    if (!operation.exec(1, query, QStringLiteral("delete from curved where orderid=?"), {id})
        || !operation.exec(2, query, QStringLiteral("delete from curvem where orderid=?"), {id})
        || !operation.exec(3, query, QStringLiteral("select ImgId from data where jobid=?"), {id}))
        return false;
    // The ids are copied out now because the next statement reuses the same query.
    QStringList pictures;
    while (query.next())
        if (const QString imgId = query.value(0).toString(); !imgId.isEmpty())
            pictures << imgId;
    if (!operation.exec(3, query, QStringLiteral("delete from data where jobid=?"), {id})
        || !operation.exec(5, query, QStringLiteral("delete from measure where orderid=?"), {id})
        || !operation.exec(6, query, QStringLiteral("delete from orders where id=?"), {id}))
        return false;
    if (!transaction.commit()) {
        operation.failWith(6, transaction.error());
        return false;
    }
    // A file goes only once its row is gone for good, and only under a name
    // the program gave it: an id read back from the table never reaches
    // outside the picture folder.
    for (const QString& imgId : pictures)
        if (const QString file = PictureFilePath(imageFolder, imgId); !file.isEmpty())
            corvala::RemoveResultPicture(file);
    // Told only after the commit, so a listener that reads the tables again no longer finds the
    // job.
    TellRecordsDeleted({DeletedRecords::What::Job, id, 0, 0});
    return true;
}

std::optional<QStringList> JobStore::NamesBeginningWith(const QString& prefix)
{
    TDbOperation operation(42, QStringLiteral("Insert order"));
    operation.logAs(QStringLiteral("Insert order"), QStringLiteral(" "));
    // Names are stored escaped, so both the comparison text and the length given to substr come
    // from the escaped prefix.
    const QString stored = EscapeQuotes(prefix);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(2, query, QStringLiteral("select Id,Name from orders where substr(Name,1,?)=?"),
                        {stored.size(), stored}))
        return std::nullopt;
    QStringList names;
    while (query.next())
        names << UnescapeQuotes(query.value(1).toString());
    return names;
}

std::optional<qint64> JobStore::CopyJob(const JobRow& source, const QString& copyName, const QString& date,
                                        const QString& operatorName)
{
    TDbOperation operation(42, QStringLiteral("Insert order"));
    operation.logAs(QStringLiteral("Insert order"), QStringLiteral(" "));
    // The copy appears whole or not at all.
    TDbTransaction transaction(database);
    if (!transaction.begun()) {
        operation.failWith(2, transaction.error());
        return std::nullopt;
    }
    QSqlQuery query(database);
    if (!operation.exec(2, query, QStringLiteral("insert into orders (Name,Qavdate,Operator) values (?,?,?)"),
                        {EscapeQuotes(copyName), date, EscapeQuotes(operatorName)}))
        return std::nullopt;
    // Read before the same query runs the update.
    const qint64 id = query.lastInsertId().toLongLong();
    // The customer is set apart because the operator's column, which follows it, already holds the
    // new operator and must not be overwritten with the source's.
    QStringList assignments{column(kCustomerColumn) + QStringLiteral("=?")};
    QVariantList values{EscapeQuotes(source.value(kCustomerColumn))};
    for (int position = kOperatorColumn + 1; position <= kLastListColumn; ++position)
        assignments << column(position) + QStringLiteral("=?");
    // Same order as the assignments: the customer, the 19 parameters of columns 6 to 24, then the
    // id for the where clause.
    values << escapedValues(source, kOperatorColumn + 1, kLastListColumn) << id;
    if (!operation.exec(3, query,
                        QStringLiteral("update orders set %1 where id=?").arg(assignments.join(QLatin1Char(','))),
                        values))
        return std::nullopt;
    if (!transaction.commit()) {
        operation.failWith(3, transaction.error());
        return std::nullopt;
    }
    return id;
}

CustomerLookup::CustomerLookup() : database(QavDataDm ? QavDataDm->dbCust() : QSqlDatabase()) {}

CustomerLookup::CustomerLookup(QSqlDatabase db) : database(std::move(db)) {}

QStringList CustomerLookup::Companies()
{
    TDbOperation operation(48, QStringLiteral("Fill customer"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // A failed read and an empty table both give an empty list.
    if (!operation.exec(1, query, QStringLiteral("select company from customer order by company")))
        return {};
    QStringList companies;
    while (query.next())
        companies << UnescapeQuotes(query.value(0).toString());
    return companies;
}

QString CustomerLookup::Card(const QString& company)
{
    TDbOperation operation(48, QStringLiteral("Fill customer"));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(2, query,
                        QStringLiteral("select Company,Contact,Address,Zip,City,Country from customer where company=?"),
                        {EscapeQuotes(company)}))
        return {};
    QString card;
    // Only the first matching row is used, and no match gives an empty card. The field numbers
    // follow the select list; an empty contact is skipped and leaves no blank line.
    if (query.next())
        for (int field = 0; field < 6; ++field)
            if (const QString text = UnescapeQuotes(query.value(field).toString()); !text.isEmpty())
                card += text + QLatin1Char('\n');
    return card;
}
