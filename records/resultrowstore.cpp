/*
 * Reads and writes results in table `data` and the picture counter in table `parameters`.
 * StoreResult is the main path: one transaction checks that job, series and curve still exist,
 * deletes a replaced row, draws a picture number, inserts the row from BuildDataInsert, asks the
 * caller's callback and commits. Lookups, the row deletion and the comment update are single
 * statements on the connection that the `database` function supplies. Failures come back as return
 * values, and some are also reported through TDbOperation.
 */
#include "records/resultrowstore.h"

#include "app/dberror.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kPictureCounterList = 2;

TDbOperation InsertValueOperation()
{
    TDbOperation op(73, QStringLiteral("Insert value"));
    op.logAs(QStringLiteral("Inser value"));
    return op;
}

TDbOperation NewImageIdOperation()
{
    return TDbOperation(71, QStringLiteral("Get new image ID"));
}

std::optional<qlonglong> IdNumber(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace

// The defaults look up QavDataDm and the time when they are used, not here, so a store may be
// built before the data module is. A given clock sets the day in picture ids.
ResultRowStore::ResultRowStore(Database database, Clock clock)
    : database(database ? std::move(database) : Database([] { return QavDataDm->db(); })),
      clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

// Returns the counter's value and writes the next one: a stored "15" gives 15 and leaves 16. No
// transaction is begun here; the caller must hold the one that keeps read and update together.
std::optional<qint64> ResultRowStore::AdvancePictureCounter(QSqlDatabase& db)
{
    TDbOperation op = NewImageIdOperation();
    QSqlQuery query(db);
    if (!op.exec(1, query, QStringLiteral("select rowid, nr from parameters where combonr=? order by rowid limit 1"),
                 {kPictureCounterList}))
        return std::nullopt;
    const bool hasRow = query.next();
    const QVariant rowId = hasRow ? query.value(0) : QVariant();
    QString text = hasRow ? query.value(1).toString().trimmed() : QString();
    // The select is ended before the same query object writes to the table it read.
    query.finish();
    // No row or a blank value starts at 1; a missing row is then inserted with 2.
    if (text.isEmpty())
        text = QStringLiteral("1");
    const std::optional<qlonglong> n = IdNumber(text);
    // An unreadable value stops here rather than restarting at 1, which could hand out numbers
    // already in use.
    if (!n || *n < 0) {
        op.failAt(1, {}, QStringLiteral("the picture counter %1 is no number").arg(text));
        return std::nullopt;
    }
    const QString next = QString::number(*n + 1);
    const bool written =
        hasRow ? op.exec(1, query, QStringLiteral("update parameters set nr=? where rowid=?"), {next, rowId})
               : op.exec(1, query, QStringLiteral("insert into parameters (combonr, nr) values (?, ?)"),
                         {kPictureCounterList, next});
    if (!written)
        return std::nullopt;
    return *n;
}

// Draws a picture id in a transaction of its own; StoreResult advances the counter inside its
// transaction instead. A failure gives an empty id. Once committed, the number is spent even if no
// picture is kept.
QString ResultRowStore::NewImageId()
{
    QSqlDatabase db = database();
    TDbTransaction transaction(db);
    if (!transaction.begun()) {
        NewImageIdOperation().failWith(1, transaction.error());
        return {};
    }
    const std::optional<qint64> n = AdvancePictureCounter(db);
    if (!n)
        return {};
    if (!transaction.commit()) {
        NewImageIdOperation().failWith(1, transaction.error());
        return {};
    }
    return MakePictureId(*n, clock().date());
}

// A result names its job and, in curve mode, its series and curve; a row
// under one that was deleted would be an orphan no window shows.
std::optional<bool> ResultRowStore::OwnersExist(QSqlQuery& query, const ShownResult& result)
{
    // Three answers: true, false for a missing row, and nothing when the query failed. count(*)
    // yields one row even without a match, so a failing next() is an error.
    const auto exists = [&query](const QString& statement, const QVariant& id) -> std::optional<bool> {
        if (!query.prepare(statement))
            return std::nullopt;
        query.addBindValue(id);
        if (!query.exec() || !query.next())
            return std::nullopt;
        return query.value(0).toInt() > 0;
    };
    std::optional<bool> all = true;
    if (result.jobId != 0)
        all = exists(QStringLiteral("select count(*) from orders where Id=?"), result.jobId);
    // value_or(false) skips the later checks after a missing owner or a failure, so `query` still
    // holds the error StoreResult reports. An id that is no number is looked up as -1.
    if (all.value_or(false) && result.curveMode && !result.measId.isEmpty())
        all = exists(QStringLiteral("select count(*) from measure where id=?"), IdNumber(result.measId).value_or(-1));
    if (all.value_or(false) && result.curveMode && !result.curveId.isEmpty())
        all = exists(QStringLiteral("select count(*) from curve where id=?"), IdNumber(result.curveId).value_or(-1));
    return all;
}

// `ok` is set after the commit and nowhere else. On failure id, imgId or replacedImgId may already
// be filled, so callers must test `ok` before using them.
ResultRowStore::Stored ResultRowStore::StoreResult(const ShownResult& result, bool withPicture, qint64 replaceId,
                                                    const BeforeCommit& beforeCommit)
{
    Stored stored;
    QSqlDatabase db = database();
    TDbOperation insert = InsertValueOperation();
    TDbTransaction transaction(db);
    if (!transaction.begun()) {
        insert.failWith(1, transaction.error(), QStringLiteral("BEGIN"));
        return stored;
    }
    QSqlQuery query(db);
    const std::optional<bool> ownersExist = OwnersExist(query, result);
    if (!ownersExist) {
        insert.failWith(1, query.lastError());
        return stored;
    }
    if (!*ownersExist) {
        stored.ownerGone = true;
        return stored;
    }
    if (replaceId > 0) {
        // Must be read before the delete, as the row is what names the picture. The id goes back
        // to the caller; the picture file is not touched here.
        stored.replacedImgId = GetResultImageId(replaceId);
        if (!insert.exec(1, query, QStringLiteral("delete from data where Id=?"), {replaceId}, true))
            return stored;
    }
    if (withPicture) {
        const std::optional<qint64> n = AdvancePictureCounter(db);
        if (!n)
            return stored;
        stored.imgId = MakePictureId(*n, clock().date());
    }
    const DataInsert row = BuildDataInsert(result, stored.imgId);
    if (!insert.exec(1, query, row.statement(), row.values, true))
        return stored;
    stored.id = query.lastInsertId().toLongLong();
    // The callback runs with the row inserted and the transaction still open, and only when there
    // is a picture id. If it returns false, the insert, the delete and the counter step stay
    // uncommitted.
    if (beforeCommit && !stored.imgId.isEmpty() && !beforeCommit(stored.imgId))
        return stored;
    if (!transaction.commit()) {
        insert.failWith(1, transaction.error(), QStringLiteral("COMMIT"));
        return stored;
    }
    stored.ok = true;
    return stored;
}

int ResultRowStore::GetMaxId(const QString& table)
{
    TDbOperation op(6, QStringLiteral("Get Id"));
    op.logAs(QStringLiteral("Get ID"), QStringLiteral(" (") + table + QLatin1Char(')'));
    // A table name cannot be bound; only a plain name reaches the statement.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch()) {
        op.failAt(1);
        return 0;
    }
    QSqlDatabase db = database();
    QSqlQuery query(db);
    if (!op.exec(1, query, QStringLiteral("Select max(id) from ") + table))
        return 0;
    // max() over an empty table yields one row holding NULL, hence both tests.
    if (!query.next() || query.value(0).isNull())
        return 0;
    return query.value(0).toInt();
}

// 0 stands for no result: for step 0, ids that are no numbers, no match and a failed query alike.
// Of several matches the lowest Id is taken.
int ResultRowStore::FindStepResultId(const QString& curveId, const QString& measId, int nr)
{
    if (nr == 0)
        return 0;
    const std::optional<qlonglong> curve = IdNumber(curveId);
    const std::optional<qlonglong> series = IdNumber(measId);
    if (!curve || !series)
        return 0;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select Id from data where CurveId=? and MeasId=? and Nr=? order by Id limit 1"));
    query.addBindValue(*curve);
    query.addBindValue(*series);
    query.addBindValue(nr);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

QString ResultRowStore::GetResultImageId(qint64 id)
{
    TDbOperation op(71, QStringLiteral("Get Image ID"));
    QSqlQuery query(database());
    if (!op.exec(2, query, QStringLiteral("select ImgId from data where Id=?"), {id}))
        return {};
    return query.next() ? query.value(0).toString() : QString();
}

bool ResultRowStore::PictureIdInUse(const QString& imgId)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select 1 from data where ImgId=? union all select 1 from Targetdata where ImgId=?"));
    query.addBindValue(imgId);
    query.addBindValue(imgId);
    // A failed query counts as in use, so an error is not taken as proof that the picture is
    // unreferenced.
    if (!query.exec())
        return true;
    return query.next();
}

bool ResultRowStore::DeleteRow(qint64 id, QSqlError* error)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("delete from data where Id=?"));
    query.addBindValue(id);
    // Deleting a row that does not exist also succeeds. `error` may be null and is written on
    // failure only.
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

ResultRowStore::CommentUpdate ResultRowStore::UpdateComment(qint64 id, const QString& comment)
{
    TDbOperation op(59, QStringLiteral("Update comment"));
    QSqlQuery query(database());
    if (!op.exec(2, query, QStringLiteral("update data set Comment=? where Id=?"), {EscapeQuotes(comment), id}))
        return CommentUpdate::Failed;
    // The update succeeds even when the row is gone; the affected count tells the two cases apart.
    return query.numRowsAffected() > 0 ? CommentUpdate::Updated : CommentUpdate::NoRow;
}

int ResultRowStore::GetLastResultId()
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("Select max(Id) from data")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// The statement must select the columns of `data` in DataField order, since LoadedRowCells reads
// by position. A failed statement gives an empty list, just like a search without hits.
std::vector<QStringList> ResultRowStore::LoadRows(const QString& statement, const QVariantList& values, bool metric)
{
    std::vector<QStringList> rows;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return rows;
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return rows;
    const int count = query.record().count();
    QVariantList fields(count);
    while (query.next()) {
        for (int i = 0; i < count; ++i)
            fields[i] = query.value(i);
        rows.push_back(LoadedRowCells(fields, metric));
    }
    return rows;
}
