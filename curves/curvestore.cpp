#include "curves/curvestore.h"

#include "app/dberror.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "curves/storedvalues.h"
#include "platform/dialogs.h"

#include <QSqlQuery>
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

QList<CurveListEntry> curveEntries(QSqlQuery& query)
{
    QList<CurveListEntry> entries;
    while (query.next())
        entries.append({query.value(1).toString(), UnescapeQuotes(query.value(0).toString()),
                        query.value(2).toString()});
    return entries;
}

// The save's curve-row failure shows both statements, as the operator's
// support asks for them; the log keeps its one line.
void reportCurveRowFailure(const QString& select, const QString& insert)
{
    if (Errlog)
        Errlog->Add(DbErrorLogText(18, kSaveCurve, 2));
    corvala::dialogs().error(DbErrorDialogText(18, kSaveCurve, 2) + QLatin1Char('\n') + select + QLatin1Char('\n')
                             + insert);
}
}  // namespace

QString SeriesListEntry::text() const
{
    QString entry = id + QStringLiteral(" - ") + date;
    if (!time.trimmed().isEmpty())
        entry += QLatin1Char(' ') + time.left(5);
    return entry;
}

CurveStore::CurveStore(std::function<QSqlDatabase()> database) : database(std::move(database)) {}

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
    while (query.next())
        points.append({query.value(0).toInt(), query.value(1).toInt(), OptionalNumber(query.value(2)),
                       OptionalNumber(query.value(3)), OptionalNumber(query.value(4))});
    return points;
}

bool CurveStore::HasMeasuredValues(const QString& curveId) const
{
    TDbOperation op(17, kLoadCurve);
    QSqlQuery query(db());
    if (!op.exec(3, query, QStringLiteral("select count(*) from curvem where curveid=?"), {jobValue(curveId)})
        || !query.next())
        return true;
    return query.value(0).toInt() != 0;
}

int CurveStore::GetCurveId(const QString& jobId, const QString& name) const
{
    TDbOperation op(49, QStringLiteral("Get curve id"));
    QSqlQuery query(db());
    if (!op.exec(1, query, QStringLiteral("select id from curve where orderid=? and name=?"),
                 {jobValue(jobId), EscapeQuotes(name)}))
        return 0;
    return query.next() ? query.value(0).toInt() : 0;
}

bool CurveStore::SaveCurve(int curveId, const QString& name, int jobId, const QList<StoredCurvePoint>& points) const
{
    QSqlDatabase connection = db();
    TDbOperation op(18, kSaveCurve);
    if (!connection.transaction()) {
        op.fail();
        return false;
    }
    auto rollBack = [&connection] {
        connection.rollback();
        return false;
    };
    QSqlQuery query(connection);
    const QString select = QStringLiteral("select id from curve where id=%1").arg(curveId);
    const QString insert = QStringLiteral("insert into curve (id,name,orderid) values (%1,'%2',%3)")
                               .arg(curveId)
                               .arg(EscapeQuotes(name.trimmed()))
                               .arg(jobId);
    if (!query.prepare(QStringLiteral("select id from curve where id=?"))) {
        reportCurveRowFailure(select, insert);
        return rollBack();
    }
    query.addBindValue(curveId);
    if (!query.exec()) {
        reportCurveRowFailure(select, insert);
        return rollBack();
    }
    if (!query.next()) {
        QSqlQuery add(connection);
        add.prepare(QStringLiteral("insert into curve (id,name,orderid) values (?,?,?)"));
        add.addBindValue(curveId);
        add.addBindValue(EscapeQuotes(name.trimmed()));
        add.addBindValue(jobId);
        if (!add.exec()) {
            reportCurveRowFailure(select, insert);
            return rollBack();
        }
    }
    query.finish();
    if (!op.exec(1, query, QStringLiteral("delete from curved where curveid=? and orderid=?"), {curveId, jobId}))
        return rollBack();
    if (!query.prepare(QStringLiteral("insert into curved (curveid,nr,pos,ref,tolp,toln,orderid) "
                                      "values (?,?,?,?,?,?,?)"))) {
        op.fail();
        return rollBack();
    }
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
    if (!connection.commit()) {
        op.fail();
        return rollBack();
    }
    return true;
}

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
    return rowDeleted && pointsDeleted;
}

std::optional<QList<JobListEntry>> CurveStore::LoadJobs() const
{
    TDbOperation op(30, QStringLiteral("Fill order"));
    QSqlQuery query(db());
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
