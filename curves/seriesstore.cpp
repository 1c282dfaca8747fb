/*
 * Runs the SQL that creates, reads, copies, updates and deletes measurement series and the
 * measured steps of their curves. A series starts with NewSeriesId and InsertSeries; CopyReference
 * then lays down a curve's rows, UpdateStep changes them one at a time and LoadMeasuredSteps reads
 * them back. DeleteCurveValues and DeleteSeries go through DeleteInTransaction, which gathers
 * picture ids on the way, and the deletion is announced once the rows are gone. The object keeps
 * no records, only the means to get a connection, so each call works on the current database
 * contents.
 */
#include "curves/seriesstore.h"

#include "app/assignedids.h"
#include "app/dberror.h"
#include "app/qavdatadm.h"
#include "app/recordsgone.h"
#include "app/valuetexts.h"
#include "curves/storedvalues.h"

#include <QSqlQuery>
#include <QTime>
#include <QVariant>

namespace {
const QString kDeleteSeries = QStringLiteral("Delete series");

// An id text as the statements bind it: the number when it is one.
QVariant idValue(const QString& id)
{
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(number) : QVariant(id);
}

// Binds by position, so the order of values must follow the question marks in sql. Preparing drops
// the earlier bindings, which lets CopyReference use one query for several different statements.
// False covers a failed prepare as well as a failed run.
bool runSilently(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec();
}

QString timeText(const QString& stored)
{
    // Keeps hours and minutes: "14:07:30" becomes "14:07", and a shorter text stays whole.
    return stored.trimmed().left(5);
}
}  // namespace

SeriesStore::SeriesStore(std::function<QSqlDatabase()> database) : database(std::move(database)) {}

QSqlDatabase SeriesStore::db() const
{
    // A supplied function is asked on each call and wins over the program's data module; with
    // neither, the result is a connection that is not valid.
    if (database)
        return database();
    return QavDataDm ? QavDataDm->db() : QSqlDatabase();
}

QString SeriesStore::StoredDate(const QDate& day)
{
    return DMYText(day);
}

QString SeriesStore::StoredTime(const QTime& time)
{
    // The colon is fixed, whatever the locale separates times with.
    return time.toString(QStringLiteral("hh:mm"));
}

QString SeriesStore::NewSeriesId() const
{
    TDbOperation op(21, QStringLiteral("Load measure id"));
    QSqlDatabase connection = db();
    // Steps and results that still name a series keep its id from a new one.
    const std::optional<qint64> id =
        ReserveAssignedId(connection, QStringLiteral("measure"),
                          {QStringLiteral("select coalesce(max(measid),0) from curvem"),
                           QStringLiteral("select coalesce(max(MeasId),0) from data")});
    // An empty text tells the caller that no id was reserved; the error is taken from the
    // connection the reservation used.
    if (!id) {
        op.failWith(1, DbConnectionError(connection));
        return {};
    }
    return QString::number(*id);
}

bool SeriesStore::InsertSeries(const QString& id, const QString& date, const QString& time, int jobId) const
{
    TDbOperation op(31, QStringLiteral("Insert measure"));
    op.logAs(QStringLiteral("Insert measuer"));
    QSqlQuery query(db());
    return op.exec(1, query, QStringLiteral("insert into measure (id,qavdate,qavtime,orderid) values (?,?,?,?)"),
                   {idValue(id), date, time, jobId});
}

std::optional<SeriesDateTime> SeriesStore::GetSeriesDateTime(const QString& measId) const
{
    QSqlQuery query(db());
    if (!runSilently(query, QStringLiteral("select id,qavdate,qavtime from measure where id=?"), {idValue(measId)})
        || !query.next() || query.value(2).toString().isEmpty())
        return std::nullopt;
    return SeriesDateTime{query.value(1).toString(), query.value(2).toString()};
}

QString SeriesStore::SeriesDateText(const QString& measId) const
{
    QSqlQuery query(db());
    if (!runSilently(query, QStringLiteral("select qavdate,qavtime from measure where id=?"), {idValue(measId)})
        || !query.next())
        return {};
    return query.value(0).toString() + QLatin1Char(' ') + timeText(query.value(1).toString());
}

QString SeriesStore::FirstSeriesCaption(int jobId) const
{
    QSqlQuery query(db());
    if (!runSilently(query, QStringLiteral("select id,qavdate,qavtime from measure where orderid=?"), {jobId})
        || !query.next())
        return {};
    return query.value(0).toString() + QStringLiteral(" - ") + query.value(1).toString() + QLatin1Char(' ')
           + timeText(query.value(2).toString());
}

bool SeriesStore::HasStepValues(const QString& curveId, const QString& measId) const
{
    TDbOperation op(23, QStringLiteral("Check measure"));
    op.logAs(QStringLiteral("Check measure "));
    QSqlQuery query(db());
    if (!op.exec(1, query, QStringLiteral("select count(*) from curvem where curveid=? and measid=?"),
                 {idValue(curveId), idValue(measId)}))
        return false;
    return query.next() && query.value(0).toInt() > 0;
}

bool SeriesStore::OnlyCurveOfSeries(const QString& curveId, const QString& measId) const
{
    TDbOperation op(23, QStringLiteral("Check measure"));
    op.logAs(QStringLiteral("Check measure "));
    QSqlQuery query(db());
    // Counts rows, not curves: with 9 steps each for curves 4 and 5, asking about 4 counts the 9
    // rows of 5 and answers false. A series without rows counts 0 and answers true.
    if (!op.exec(2, query, QStringLiteral("select count(*) from curvem where measid=? and curveid<>?"),
                 {idValue(measId), idValue(curveId)})
        || !query.next())
        return true;
    return query.value(0).toInt() == 0;
}

std::optional<QList<MeasuredStep>> SeriesStore::LoadMeasuredSteps(const QString& curveId,
                                                                  const QString& measId) const
{
    // No value means the query failed; a curve without steps in the series gives an empty list
    // instead.
    TDbOperation op(17, QStringLiteral("Load curve"));
    QSqlQuery query(db());
    if (!op.exec(2, query, QStringLiteral("select nr,pos,ref,tolp,toln,val,curveid,measid from curvem "
                                          "where curveid=? and measid=? order by nr"),
                 {idValue(curveId), idValue(measId)}))
        return std::nullopt;
    QList<MeasuredStep> steps;
    while (query.next()) {
        MeasuredStep step;
        step.nr = query.value(0).toInt();
        step.pos = query.value(1).toInt();
        step.ref = OptionalNumber(query.value(2));
        step.tolp = OptionalNumber(query.value(3));
        step.toln = OptionalNumber(query.value(4));
        step.val = OptionalNumber(query.value(5));
        step.curveId = query.value(6).toString();
        step.measId = query.value(7).toString();
        steps.append(step);
    }
    return steps;
}

void SeriesStore::CopyReference(const QString& curveId, const QString& measId, int jobId,
                                const CurveStepRows& rows) const
{
    QSqlDatabase connection = db();
    QSqlQuery query(connection);
    // Checked before anything is written: rows already there may hold measured values, and a
    // second copy would double the step numbers.
    if (!runSilently(query, QStringLiteral("select count(*) from curvem where curveid=? and measid=?"),
                     {idValue(curveId), idValue(measId)})
        || !query.next() || query.value(0).toInt() > 0)
        return;
    // All rows or none: a half copy would count as the curve's steps.
    TDbTransaction transaction(connection);
    if (!transaction.begun())
        return;
    // Steps of a series or curve deleted meanwhile would be orphans.
    if (!runSilently(query, QStringLiteral("select (select count(*) from measure where id=?),"
                                           "(select count(*) from curve where id=?)"),
                     {idValue(measId), idValue(curveId)})
        || !query.next() || query.value(0).toInt() == 0 || query.value(1).toInt() == 0)
        return;
    // A row that StepToStore turns down is passed over and the copy goes on, whereas a failed
    // insert gives up the whole copy by leaving before the commit.
    for (const CurveStepRow& row : rows) {
        const auto step = StepToStore(row);
        if (!step)
            continue;
        if (!runSilently(query, QStringLiteral("insert into curvem (curveid,nr,pos,ref,tolp,toln,val,measid,orderid) "
                                               "values (?,?,?,?,?,?,?,?,?)"),
                         {idValue(curveId), step->nr, step->pos, NumberOrNull(step->ref), NumberOrNull(step->tolp),
                          NumberOrNull(step->toln), NumberOrNull(step->val), idValue(measId), jobId}))
            return;
    }
    transaction.commit();
}

bool SeriesStore::UpdateStep(const QString& curveId, const QString& measId, const CurveStepRow& row) const
{
    TDbOperation op(18, QStringLiteral("Save curve"));
    const auto step = StepToStore(row);
    // A row StepToStore turns down fails the whole call here, where CopyReference only skips it.
    if (!step) {
        op.fail();
        return false;
    }
    // The step number is bound twice, as the new value and in the condition, so nr keeps its value
    // and picks the row together with curve and series.
    QSqlQuery query(db());
    // No row to update: the series or the curve is gone, nothing is stored.
    return op.exec(2, query, QStringLiteral("update curvem set nr=?,pos=?,ref=?,tolp=?,toln=?,val=? "
                                            "where nr=? and curveid=? and measid=?"),
                   {step->nr, step->pos, NumberOrNull(step->ref), NumberOrNull(step->tolp),
                    NumberOrNull(step->toln), NumberOrNull(step->val), step->nr, idValue(curveId),
                    idValue(measId)})
           && query.numRowsAffected() > 0;
}

// Runs the statements in order as one unit and returns the picture ids found by idQuery, which
// runs just before statement number idsAfter, counted from 0. With idsAfter 1 the ids are read
// after the first delete and before the second, while the `data` rows still exist. The same values
// are bound to every statement and to idQuery, so all need the same placeholders in the same
// order.
std::optional<QStringList> SeriesStore::DeleteInTransaction(int number, const QStringList& statements, int idsAfter,
                                                            const QString& idQuery,
                                                            const QVariantList& values) const
{
    // Transaction and query share this one connection; a query on another would run outside the
    // transaction.
    QSqlDatabase connection = db();
    TDbOperation op(number, kDeleteSeries);
    TDbTransaction transaction(connection);
    if (!transaction.begun()) {
        op.failWith(1, transaction.error());
        return std::nullopt;
    }
    QStringList imageIds;
    QSqlQuery query(connection);
    for (int i = 0; i < statements.size(); ++i) {
        if (i == idsAfter) {
            if (!op.exec(1, query, idQuery, values))
                return std::nullopt;
            // Rows without a picture id add nothing; an id stored in several rows is listed as
            // often.
            while (query.next())
                if (const QString id = query.value(0).toString().trimmed(); !id.isEmpty())
                    imageIds << id;
        }
        // The steps of one statement keep the numbers the operator's support knows.
        const int step = number == 36 && i > 0 ? 2 : 1;
        // With number 36 the first delete reports as 36:1 and the second as 36:2; with 52 all
        // three report as 52:1.
        if (!op.exec(step, query, statements[i], values))
            return std::nullopt;
    }
    // The ids leave only after a commit that worked, so a caller never gets ids of pictures whose
    // rows are still there.
    if (!transaction.commit()) {
        op.failWith(1, transaction.error());
        return std::nullopt;
    }
    return imageIds;
}

std::optional<QStringList> SeriesStore::DeleteCurveValues(const QString& curveId, const QString& measId) const
{
    auto deleted = DeleteInTransaction(36,
                               {QStringLiteral("delete from curvem where measid=? and curveid=?"),
                                QStringLiteral("delete from data where MeasId=? and CurveId=?")},
                               1, QStringLiteral("select ImgId from data where MeasId=? and CurveId=?"),
                               {idValue(measId), idValue(curveId)});
    // Announced after the commit, so nobody is told of a deletion that failed. An id text that is
    // no number goes out as 0.
    if (deleted)
        TellRecordsDeleted({DeletedRecords::What::CurveValues, 0, measId.toLongLong(), curveId.toLongLong()});
    return deleted;
}

std::optional<QStringList> SeriesStore::DeleteSeries(const QString& measId) const
{
    // The series row goes last, after the rows that name it, and a failure at any step keeps all
    // of them.
    auto deleted = DeleteInTransaction(52,
                               {QStringLiteral("delete from curvem where measid=?"),
                                QStringLiteral("delete from data where MeasId=?"),
                                QStringLiteral("delete from measure where id=?")},
                               1, QStringLiteral("select ImgId from data where MeasId=?"), {idValue(measId)});
    if (deleted)
        TellRecordsDeleted({DeletedRecords::What::Series, 0, measId.toLongLong(), 0});
    return deleted;
}

SeriesStore::EmptySeries SeriesStore::DeleteSeriesIfEmpty(const QString& measId) const
{
    TDbOperation op(37, kDeleteSeries);
    QSqlQuery query(db());
    if (!op.exec(1, query, QStringLiteral("select count(*) from curvem where measid=?"), {idValue(measId)})
        || !query.next())
        return EmptySeries::Failed;
    if (query.value(0).toInt() > 0)
        return EmptySeries::Kept;
    if (!op.exec(2, query, QStringLiteral("delete from measure where id=?"), {idValue(measId)}))
        return EmptySeries::Failed;
    // Also reached when no series row matched, as the number of deleted rows is not looked at.
    TellRecordsDeleted({DeletedRecords::What::Series, 0, measId.toLongLong(), 0});
    return EmptySeries::Deleted;
}
