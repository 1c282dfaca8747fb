/*
 * Reads and writes curves, their points and the lists around them in the database. A curve is one
 * row in `curve` plus its points in `curved`, joined by curve id and job id, and job 0 holds the
 * standard curves. Saving, copying, renaming and importing run in a transaction and check the name
 * inside it, so the check and the write belong together. Names are stored with their quotes
 * escaped and are unescaped on reading. A failed list query gives nothing, which callers can tell
 * from an empty list.
 */
#include "curves/curvestore.h"

#include "app/assignedids.h"
#include "app/dberror.h"
#include "app/recordsgone.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "curves/storedvalues.h"
#include "platform/dialogs.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
const QString kLoadCurve = QStringLiteral("Load curve");
const QString kSaveCurve = QStringLiteral("Save curve");

// A job id text as the query binds it: the number when it is one.
QVariant jobValue(const QString& jobId)
{
    bool ok = false;
    const int id = jobId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(jobId);
}

// Expects an executed query selecting name, id and orderid in that order; the entry takes the id
// first.
QList<CurveListEntry> curveEntries(QSqlQuery& query)
{
    QList<CurveListEntry> entries;
    while (query.next())
        entries.append({query.value(1).toString(), UnescapeQuotes(query.value(0).toString()),
                        query.value(2).toString()});
    return entries;
}

// Why a step of an open transaction failed when only its helper saw the
// query, or why the transaction itself did not begin.
QSqlError stepError(const TDbTransaction& transaction, const QSqlDatabase& connection)
{
    return transaction.begun() ? DbConnectionError(connection) : transaction.error();
}

// The rows a statement gives, each as its column values.
std::optional<QList<QVariantList>> readRows(TDbOperation& op, int step, QSqlQuery& query, const QString& sql,
                                           const QVariantList& values)
{
    if (!op.exec(step, query, sql, values))
        return std::nullopt;
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        // The column count comes from the result, so one helper serves both the five point columns
        // and a lone name.
        for (int column = 0; column < query.record().count(); ++column)
            row << query.value(column);
        rows << row;
    }
    return rows;
}

bool insertRows(TDbOperation& op, int step, QSqlQuery& query, const QString& sql, const QList<QVariantList>& rows)
{
    // Nothing to insert counts as success, so a curve without points can still be copied.
    if (rows.isEmpty())
        return true;
    // Prepared once and run per row. The statement's failure is reported here because execPrepared
    // is never reached then.
    if (!query.prepare(sql)) {
        op.failWith(step, query.lastError());
        return false;
    }
    for (const QVariantList& row : rows) {
        // Values are bound by position, so each row must list them in the order of the statement's
        // columns. Qt starts again at the first placeholder after each execution.
        for (const QVariant& value : row)
            query.addBindValue(value);
        if (!op.execPrepared(step, query))
            return false;
    }
    return true;
}

const QString kInsertPoint = QStringLiteral("insert into curved (curveid,nr,pos,ref,tolp,toln,orderid) "
                                            "values (?,?,?,?,?,?,?)");
// Gives exactly the five middle columns of kInsertPoint, in the same order. pointsOfNewCurve
// depends on that, so the two statements have to change together.
const QString kSelectPoints = QStringLiteral("select nr,pos,ref,tolp,toln from curved "
                                             "where curveid=? and orderid=? order by nr");

// Source points (nr .. toln) as rows of a new curve of a job.
QList<QVariantList> pointsOfNewCurve(const QList<QVariantList>& source, int curveId, int jobId)
{
    QList<QVariantList> rows;
    // Wraps each source point in the new ids: a point (1, 0, 0, 0, 0) for curve 7 of job 12
    // becomes (7, 1, 0, 0, 0, 0, 12). The values stay variants, so a NULL remains NULL.
    for (const QVariantList& point : source)
        rows << (QVariantList{curveId} + point + QVariantList{jobId});
    return rows;
}

// A name the job's curves or the standard curves have already.
bool refuseTakenName()
{
    // The false result lets RenameCurve return this call directly; the other callers ignore it and
    // leave in their own way.
    corvala::dialogs().information(gsLangText[250]);
    return false;
}

// The save's curve-row failure shows both statements, as the operator's
// support asks for them; the log keeps its one line.
void reportCurveRowFailure(const QString& select, const QString& insert, const QSqlError& error)
{
    if (Errlog)
        Errlog->Add(DbErrorLogText(18, kSaveCurve, 2, {}, DbFailureReason(error)));
    corvala::dialogs().error(DbErrorDialogText(18, kSaveCurve, 2) + QLatin1Char('\n') + select + QLatin1Char('\n')
                             + insert);
}
}  // namespace

QString SeriesListEntry::text() const
{
    QString entry = id + QStringLiteral(" - ") + date;
    // The first five characters drop the seconds: "14:05:33" shows as "14:05". A blank time leaves
    // only id and date.
    if (!time.trimmed().isEmpty())
        entry += QLatin1Char(' ') + time.left(5);
    return entry;
}

// Inside the parentheses the name means the parameter, which is moved into the member. An empty
// function makes db() fall back to the data module.
CurveStore::CurveStore(std::function<QSqlDatabase()> database) : database(std::move(database)) {}

// Looked up anew on each call. Methods with a transaction therefore fetch the connection once and
// pass it on, so that each of their statements runs inside that transaction.
QSqlDatabase CurveStore::db() const
{
    if (database)
        return database();
    return QavDataDm ? QavDataDm->db() : QSqlDatabase();
}

std::optional<QList<CurveListEntry>> CurveStore::LoadCurveList(int jobId) const
{
    TDbOperation op(17, kLoadCurve);
    QSqlQuery query(db());
    // Only this job's own curves; LoadSelectableCurves adds the standard ones.
    if (!op.exec(1, query, QStringLiteral("select name,id,orderid from curve where orderid=? "
                                          "order by orderid desc,name"),
                 {jobId}))
        return std::nullopt;
    return curveEntries(query);
}

std::optional<QList<StoredCurvePoint>> CurveStore::LoadPoints(int curveId, int orderId) const
{
    TDbOperation op(17, kLoadCurve);
    QSqlQuery query(db());
    if (!op.exec(2, query, QStringLiteral("select nr,pos,ref,tolp,toln,orderid from curved "
                                          "where curveid=? and orderid=? order by nr"),
                 {curveId, orderId}))
        return std::nullopt;
    QList<StoredCurvePoint> points;
    // A NULL reference or tolerance stays empty instead of turning into 0, so the grid can show an
    // empty cell.
    while (query.next())
        points.append({query.value(0).toInt(), query.value(1).toInt(), OptionalNumber(query.value(2)),
                       OptionalNumber(query.value(3)), OptionalNumber(query.value(4))});
    return points;
}

bool CurveStore::HasMeasuredValues(const QString& curveId) const
{
    TDbOperation op(17, kLoadCurve);
    QSqlQuery query(db());
    // When the count cannot be read the answer is true: a curve that may have measurements is
    // treated as one that has.
    if (!op.exec(3, query, QStringLiteral("select count(*) from curvem where curveid=?"), {jobValue(curveId)})
        || !query.next())
        return true;
    return query.value(0).toInt() != 0;
}

// Gives 0 both when no curve has the name and when the query fails. The name is matched by the
// database as given, without the trimming and case folding NameTakenIn does.
int CurveStore::GetCurveId(const QString& jobId, const QString& name) const
{
    TDbOperation op(49, QStringLiteral("Get curve id"));
    QSqlQuery query(db());
    if (!op.exec(1, query, QStringLiteral("select id from curve where orderid=? and name=?"),
                 {jobValue(jobId), EscapeQuotes(name)}))
        return 0;
    return query.next() ? query.value(0).toInt() : 0;
}

// Inserts the curve row if the id is new, then replaces all its points. A curve that already
// exists keeps its stored name, since `name` is used only for the insert; RenameCurve changes it.
// The name check is skipped for an existing curve too.
bool CurveStore::SaveCurve(int curveId, const QString& name, int jobId, const QList<StoredCurvePoint>& points) const
{
    QSqlDatabase connection = db();
    TDbOperation op(18, kSaveCurve);
    TDbTransaction transaction(connection);
    if (!transaction.begun()) {
        op.failWith(op.step(), transaction.error());
        return false;
    }
    // Gives false so that each failing step can undo and leave in one statement.
    auto rollBack = [&transaction] {
        transaction.rollback();
        return false;
    };
    QSqlQuery query(connection);
    // These two texts with the values filled in are only for the error dialog. The statements that
    // run bind their values.
    const QString select = QStringLiteral("select id from curve where id=%1").arg(curveId);
    const QString insert = QStringLiteral("insert into curve (id,name,orderid) values (%1,'%2',%3)")
                               .arg(curveId)
                               .arg(EscapeQuotes(name.trimmed()))
                               .arg(jobId);
    // Prepared and run by hand rather than through op, because a failure of the curve row is
    // reported with both statements.
    if (!query.prepare(QStringLiteral("select id from curve where id=?"))) {
        reportCurveRowFailure(select, insert, query.lastError());
        return rollBack();
    }
    query.addBindValue(curveId);
    if (!query.exec()) {
        reportCurveRowFailure(select, insert, query.lastError());
        return rollBack();
    }
    if (!query.next()) {
        // Runs on the same connection and so within the open transaction. No result means the
        // check itself failed, which is reported as an error and not as a taken name.
        const auto taken = NameTakenIn(connection, jobId, name, curveId);
        if (!taken) {
            reportCurveRowFailure(select, insert, DbConnectionError(connection));
            return rollBack();
        }
        if (*taken) {
            refuseTakenName();
            return rollBack();
        }
        QSqlQuery add(connection);
        // A failed prepare fails the exec below with its own reason.
        add.prepare(QStringLiteral("insert into curve (id,name,orderid) values (?,?,?)"));
        add.addBindValue(curveId);
        add.addBindValue(EscapeQuotes(name.trimmed()));
        add.addBindValue(jobId);
        if (!add.exec()) {
            reportCurveRowFailure(select, insert, add.lastError());
            return rollBack();
        }
    }
    // Ends the select before the same query object is used for the points.
    query.finish();
    // Deleting first lets points removed in the editor disappear and keeps the new ones from
    // doubling the old. Because of the transaction, a failing insert below brings the old points
    // back.
    if (!op.exec(1, query, QStringLiteral("delete from curved where curveid=? and orderid=?"), {curveId, jobId}))
        return rollBack();
    if (!query.prepare(QStringLiteral("insert into curved (curveid,nr,pos,ref,tolp,toln,orderid) "
                                      "values (?,?,?,?,?,?,?)"))) {
        op.failWith(1, query.lastError());
        return rollBack();
    }
    // The seven values follow the column order of the insert; empty numbers are stored as NULL.
    for (const StoredCurvePoint& point : points) {
        query.addBindValue(curveId);
        query.addBindValue(point.nr);
        query.addBindValue(point.pos);
        query.addBindValue(NumberOrNull(point.ref));
        query.addBindValue(NumberOrNull(point.tolp));
        query.addBindValue(NumberOrNull(point.toln));
        query.addBindValue(jobId);
        if (!op.execPrepared(1, query))
            return rollBack();
    }
    // The save counts only once this succeeds; until then the new points are not permanent.
    if (!transaction.commit()) {
        op.failWith(op.step(), transaction.error());
        return false;
    }
    return true;
}

// Runs two separate deletes without a transaction and reports success only when both worked.
bool CurveStore::DeleteCurve(int curveId, int jobId) const
{
    TDbOperation op(19, QStringLiteral("Delete curve"));
    QSqlQuery query(db());
    const bool rowDeleted =
        op.exec(2, query, QStringLiteral("delete from curve where id=? and orderid=?"), {curveId, jobId});
    // The points go even when the row stayed, as the operator asked for them
    // to be gone.
    const bool pointsDeleted =
        op.exec(3, query, QStringLiteral("delete from curved where curveid=? and orderid=?"), {curveId, jobId});
    // Tells the rest of the program as soon as the curve's delete statement ran, even if the
    // points failed. True here means the statement succeeded, not that a row matched.
    if (rowDeleted)
        TellRecordsDeleted({DeletedRecords::What::Curve, jobId, 0, curveId});
    return rowDeleted && pointsDeleted;
}

std::optional<QList<JobListEntry>> CurveStore::LoadJobs() const
{
    TDbOperation op(30, QStringLiteral("Fill order"));
    QSqlQuery query(db());
    // The id as second key keeps jobs of the same name in a fixed order.
    if (!op.exec(1, query, QStringLiteral("select id,name from orders order by name,id")))
        return std::nullopt;
    QList<JobListEntry> jobs;
    while (query.next())
        jobs.append({query.value(0).toString(), UnescapeQuotes(query.value(1).toString())});
    return jobs;
}

std::optional<QList<CurveListEntry>> CurveStore::LoadSelectableCurves(const QString& jobId) const
{
    TDbOperation op(30, QStringLiteral("Fill order"));
    QSqlQuery query(db());
    // Sorting by orderid downwards puts the job's curves before the standard ones, whose orderid
    // is 0.
    if (!op.exec(2, query, QStringLiteral("select name,id,orderid from curve where orderid=? or orderid=0 "
                                          "order by orderid desc,name"),
                 {jobValue(jobId)}))
        return std::nullopt;
    return curveEntries(query);
}

std::optional<QList<SeriesListEntry>> CurveStore::LoadSeries(const QString& jobId) const
{
    TDbOperation op(32, QStringLiteral("Fill measure id"));
    QSqlQuery query(db());
    if (!op.exec(1, query, QStringLiteral("select id,qavdate,qavtime from measure where orderid=? order by id"),
                 {jobValue(jobId)}))
        return std::nullopt;
    QList<SeriesListEntry> series;
    while (query.next())
        series.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return series;
}

// Reserves an id outside any transaction of this class and gives 0 on failure. CopyCurve and
// ImportCurve call NextCurveId themselves, to reserve within their own transaction.
int CurveStore::NewCurveId() const
{
    QSqlDatabase connection = db();
    return NextCurveId(connection).value_or(0);
}

std::optional<int> CurveStore::NextCurveId(QSqlDatabase& connection) const
{
    // Points, steps and results that still name a curve keep its id from a new one.
    const std::optional<qint64> id =
        ReserveAssignedId(connection, QStringLiteral("curve"),
                          {QStringLiteral("select coalesce(max(curveid),0) from curved"),
                           QStringLiteral("select coalesce(max(curveid),0) from curvem"),
                           QStringLiteral("select coalesce(max(CurveId),0) from data")});
    if (!id)
        return std::nullopt;
    return int(*id);
}

// Gives true or false, or nothing when the query failed. The query object is gone by then, so
// callers take the error from the connection. Where there is no curve to leave out, they pass 0 as
// the exception.
std::optional<bool> CurveStore::NameTakenIn(QSqlDatabase& connection, int jobId, const QString& name,
                                             int exceptCurveId) const
{
    QSqlQuery query(connection);
    if (!query.prepare(QStringLiteral("select id,name from curve where orderid=? or orderid=0")))
        return std::nullopt;
    query.addBindValue(jobId);
    if (!query.exec())
        return std::nullopt;
    const QString wanted = name.trimmed();
    // Compared here rather than in SQL, because stored names are escaped and the match ignores
    // case and outer blanks: "Coated " and "coated" are the same name. The curve being renamed or
    // saved is skipped, so it may keep its own name.
    while (query.next())
        if (query.value(0).toInt() != exceptCurveId
            && UnescapeQuotes(query.value(1).toString()).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CurveStore::CurveNameTaken(int jobId, const QString& name, int exceptCurveId) const
{
    QSqlDatabase connection = db();
    const auto taken = NameTakenIn(connection, jobId, name, exceptCurveId);
    if (!taken)
        TDbOperation(30, QStringLiteral("Fill order")).failWith(2, DbConnectionError(connection));
    // A failed check counts as taken, so a name is not accepted unchecked.
    return taken.value_or(true);
}

// Copies within one job: the points are read and written with the same job id. ImportCurve is the
// way from one job to another. Each early return leaves before the commit.
std::optional<int> CurveStore::CopyCurve(int curveId, const QString& newName, int jobId) const
{
    QSqlDatabase connection = db();
    TDbOperation op(59, QStringLiteral("Copy reference"));
    TDbTransaction transaction(connection);
    // No id is reserved unless the transaction began. Both failures share the branch below, where
    // stepError picks the matching error.
    const std::optional<int> newId = transaction.begun() ? NextCurveId(connection) : std::nullopt;
    if (!newId) {
        op.failWith(1, stepError(transaction, connection));
        return std::nullopt;
    }
    const auto taken = NameTakenIn(connection, jobId, newName, 0);
    if (!taken) {
        op.failWith(1, DbConnectionError(connection));
        return std::nullopt;
    }
    if (*taken) {
        refuseTakenName();
        return std::nullopt;
    }
    QSqlQuery query(connection);
    if (!op.exec(1, query, QStringLiteral("insert into curve (id,name,orderid) values (?,?,?)"),
                 {*newId, EscapeQuotes(newName.trimmed()), jobId}))
        return std::nullopt;
    // Read after the new curve row is in place. A source without points gives an empty list, and
    // the copy is then a curve without points.
    const auto points = readRows(op, 2, query, kSelectPoints, {curveId, jobId});
    if (!points || !insertRows(op, 2, query, kInsertPoint, pointsOfNewCurve(*points, *newId, jobId)))
        return std::nullopt;
    if (!transaction.commit()) {
        op.failWith(2, transaction.error());
        return std::nullopt;
    }
    return newId;
}

bool CurveStore::RenameCurve(int curveId, int jobId, const QString& newName) const
{
    QSqlDatabase connection = db();
    TDbOperation op(20, QStringLiteral("Change curve name"));
    TDbTransaction transaction(connection);
    // The curve's own id is left out of the check, so changing only the case or the blanks of its
    // name is allowed.
    const auto taken = transaction.begun() ? NameTakenIn(connection, jobId, newName, curveId) : std::nullopt;
    if (!taken) {
        op.failWith(1, stepError(transaction, connection));
        return false;
    }
    if (*taken)
        return refuseTakenName();
    QSqlQuery query(connection);
    // No row affected means that no such curve belongs to this job. That gives false without a
    // message, and nothing is committed.
    if (!op.exec(1, query, QStringLiteral("update curve set name=? where id=? and orderid=?"),
                 {EscapeQuotes(newName.trimmed()), curveId, jobId})
        || query.numRowsAffected() == 0)
        return false;
    if (!transaction.commit()) {
        op.failWith(1, transaction.error());
        return false;
    }
    return true;
}

// Copies a curve from one job into another, points first and curve row last. The row has to wait
// because its name may come from the source curve, which is read in between. An empty `newName`
// keeps the source's name.
std::optional<int> CurveStore::ImportCurve(int sourceJobId, int sourceCurveId, const QString& newName,
                                           int targetJobId) const
{
    QSqlDatabase connection = db();
    TDbOperation op(49, QStringLiteral("Import reference"));
    TDbTransaction transaction(connection);
    const std::optional<int> newId = transaction.begun() ? NextCurveId(connection) : std::nullopt;
    if (!newId) {
        op.failWith(2, stepError(transaction, connection));
        return std::nullopt;
    }
    QSqlQuery query(connection);
    // A second operation, so that a failed read of the source points is reported under its own
    // number, apart from the steps that write to the target.
    TDbOperation readPoints(51, QStringLiteral("Import reference"));
    const auto points = readRows(readPoints, 1, query, kSelectPoints, {sourceCurveId, sourceJobId});
    if (!points || !insertRows(op, 2, query, kInsertPoint, pointsOfNewCurve(*points, *newId, targetJobId)))
        return std::nullopt;
    const auto curves = readRows(op, 3, query, QStringLiteral("select name from curve where orderid=? and id=?"),
                                 {sourceJobId, sourceCurveId});
    if (!curves)
        return std::nullopt;
    // Points without their curve would be orphans in the target job.
    if (curves->isEmpty())
        return std::nullopt;
    const QString given = newName.trimmed();
    // The check needs the plain name, so the stored one is unescaped for it.
    const QString name = given.isEmpty() ? UnescapeQuotes(curves->first().value(0).toString()) : given;
    const auto taken = NameTakenIn(connection, targetJobId, name, 0);
    if (!taken) {
        op.failWith(4, DbConnectionError(connection));
        return std::nullopt;
    }
    if (*taken) {
        refuseTakenName();
        return std::nullopt;
    }
    QList<QVariantList> rows;
    // A name taken from the source is already escaped and goes over as it is; escaping it again
    // would change it. Only a name given by the caller is escaped here.
    for (const QVariantList& curve : *curves)
        rows << QVariantList{*newId, given.isEmpty() ? curve.value(0) : QVariant(EscapeQuotes(given)), targetJobId};
    if (!insertRows(op, 4, query, QStringLiteral("insert into curve (id,name,orderid) values (?,?,?)"), rows)
        || !transaction.commit()) {
        // A failed insert has already been recorded in op; only a failed commit still has to be
        // reported, with the transaction's error.
        if (!op.failed())
            op.failWith(4, transaction.error());
        return std::nullopt;
    }
    return newId;
}

std::optional<QStringList> CurveStore::LoadCurveNames(const QString& jobId) const
{
    TDbOperation op(30, QStringLiteral("Fill order"));
    QSqlQuery query(db());
    if (!op.exec(2, query, QStringLiteral("select name,id from curve where orderid=? order by name"),
                 {jobValue(jobId)}))
        return std::nullopt;
    QStringList names;
    while (query.next())
        if (!query.value(0).toString().isEmpty())
            names << UnescapeQuotes(query.value(0).toString());
    return names;
}

std::optional<QList<QPointF>> CurveStore::LoadPreviewPoints(int jobId, int curveId) const
{
    TDbOperation op(50, QStringLiteral("Show curve"));
    QSqlQuery query(db());
    // Ordered by nr, so the preview gets the points in the curve's own sequence. A curve without
    // points gives an empty list, a failed query nothing.
    if (!op.exec(1, query, QStringLiteral("select pos,ref from curved where orderid=? and curveid=? order by nr"),
                 {jobId, curveId}))
        return std::nullopt;
    QList<QPointF> points;
    // Every point: a new curve with step 1 has 101.
    while (query.next())
        points << QPointF(query.value(0).toDouble(), query.value(1).toDouble());
    return points;
}
