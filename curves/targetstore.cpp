/*
 * Keeps target checks in two tables: Targetmeas has one header row per check, Targetdata one row
 * per patch, tied to the check by measid. StorePatch only updates, so CreateCheckRows must have
 * made the patch rows before, and SetCheckStatus likewise needs the header from InsertCheck. Grid
 * text is parsed to numbers on the way in and formatted again on the way out. Except in ReadCheck,
 * an empty optional means that the database failed, not that nothing was found.
 */
#include "curves/targetstore.h"

#include "app/assignedids.h"
#include "app/dberror.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "curves/curvepoints.h"
#include "curves/storedvalues.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// An id that reads as a whole number is bound as an integer, any other text unchanged, so " 12 "
// is looked up as the number 12.
QVariant idValue(const QString& id)
{
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(number) : QVariant(id);
}

// Text that ParseCurveNumber cannot read is stored as NULL instead of stopping the save.
QVariant gridNumber(const QString& text)
{
    return NumberOrNull(ParseCurveNumber(text));
}

// A stored number as the grid shows it, with one decimal or as stored.
QString shownNumber(const QVariant& value, bool oneDecimal)
{
    // NULL gives an empty cell rather than a zero, which would look like a measured value.
    const auto number = OptionalNumber(value);
    if (!number)
        return {};
    return oneDecimal ? OneDecimalText(*number) : CurveNumberText(*number);
}

QString imageIdText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}
}  // namespace

TargetStore::TargetStore(std::function<QSqlDatabase()> database) : database(std::move(database)) {}

// The source given to the constructor goes before the program's data module. It is asked on every
// call, so no connection is kept here; with neither present, the result is an invalid connection
// on which statements fail.
QSqlDatabase TargetStore::db() const
{
    if (database)
        return database();
    return QavDataDm ? QavDataDm->db() : QSqlDatabase();
}

QString TargetStore::NewCheckId() const
{
    TDbOperation op(21, QStringLiteral("Load measure id"));
    QSqlDatabase connection = db();
    // The query gives the highest check number found among the patch rows, or 0 when there are
    // none. A failed reservation is reported and returns an empty id.
    const std::optional<qint64> id = ReserveAssignedId(
        connection, QStringLiteral("Targetmeas"), {QStringLiteral("select coalesce(max(measid),0) from Targetdata")});
    if (!id) {
        op.failWith(2, DbConnectionError(connection));
        return {};
    }
    return QString::number(*id);
}

bool TargetStore::InsertCheck(const TargetCheckHeader& check) const
{
    TDbOperation op(31, QStringLiteral("Insert measure"));
    QSqlQuery query(db());
    // The values are bound by position and must follow the column list. Status starts as empty
    // text, which reads as not passed until SetCheckStatus writes "O".
    return op.exec(2, query,
                   QStringLiteral("insert into Targetmeas (id,qavdate,qavtime,Operator,Deviceserial,Targetserial,"
                                  "ActVersion,Status,Device) values (?,?,?,?,?,?,?,?,?)"),
                   {idValue(check.id), check.date, check.time, EscapeQuotes(check.operatorName), check.deviceSerial,
                    check.targetSerial, check.version, QString(), check.device});
}

bool TargetStore::CreateCheckRows(const QString& checkId, const TargetRows& rows) const
{
    TDbOperation op(76, QStringLiteral("Reference to DB"));
    op.logAs(QStringLiteral("Reference to DB "));
    QSqlDatabase connection = db();
    QSqlQuery query(connection);
    if (!op.exec(1, query, QStringLiteral("select count(*) from Targetdata where measid=?"), {idValue(checkId)}))
        return false;
    // Rows that already exist are left as they are and count as success, so a second call neither
    // doubles the patches nor overwrites measured values.
    if (query.next() && query.value(0).toInt() > 0)
        return true;
    // All patch rows or none, so a check never lacks a patch to store into.
    TDbTransaction transaction(connection);
    if (!transaction.begun()) {
        op.failWith(1, transaction.error());
        return false;
    }
    for (int r = 0; r < rows.size(); ++r) {
        // The patch number comes from the position in the list, not from the row's own number
        // cell. StorePatch searches by that cell, so the list has to be in order 1..n.
        if (!op.exec(1, query,
                     QStringLiteral("insert into Targetdata (nr,ref,tolp,toln,measid) values (?,?,?,?,?)"),
                     {r + 1, gridNumber(rows[r].ref), gridNumber(rows[r].tolp), gridNumber(rows[r].toln),
                      idValue(checkId)}))
            return false;
    }
    if (!transaction.commit()) {
        op.failWith(1, transaction.error());
        return false;
    }
    return true;
}

// Gives the image id the row held before this save, so the caller learns which image was replaced.
// The result is empty text when the row had no image.
std::optional<QString> TargetStore::StorePatch(const QString& checkId, const TargetRow& row,
                                               const QString& imgId) const
{
    TDbOperation op(18, QStringLiteral("Save curve"));
    QSqlQuery query(db());
    const QVariant nr = row.no.trimmed().toInt();
    if (!op.exec(2, query, QStringLiteral("select ImgId from Targetdata where nr=? and measid=?"),
                 {nr, idValue(checkId)}))
        return std::nullopt;
    // With no such patch row nothing is written, and the caller gets the same empty text as for a
    // row without an image.
    if (!query.next())
        return QString();
    // Has to be read before the update, which runs on the same query object and overwrites the
    // column.
    const QString previous = imageIdText(query.value(0));
    if (!op.exec(2, query,
                 QStringLiteral("update Targetdata set val=?,lines=?,dotsize=?,dotdiam=?,measdate=?,meastime=?,"
                                "ImgId=? where nr=? and measid=?"),
                 {gridNumber(row.val), gridNumber(row.lines), gridNumber(row.dotsize), gridNumber(row.dotdiam),
                  row.date, row.time, imgId, nr, idValue(checkId)}))
        return std::nullopt;
    return previous;
}

bool TargetStore::SetCheckStatus(const QString& checkId, bool passed) const
{
    TDbOperation op(18, QStringLiteral("Save curve"));
    QSqlQuery query(db());
    return op.exec(3, query, QStringLiteral("update Targetmeas set Status=? where id=?"),
                   {passed ? QStringLiteral("O") : QString(), idValue(checkId)});
}

std::optional<TargetCheckHeader> TargetStore::ReadCheck(const QString& checkId) const
{
    QSqlQuery query(db());
    if (!query.prepare(QStringLiteral("select id,qavdate,qavtime,Operator,Deviceserial,Targetserial,ActVersion,"
                                      "Status,Device from Targetmeas where id=?")))
        return std::nullopt;
    query.addBindValue(idValue(checkId));
    // A failed statement and an unknown id look the same to the caller; CheckExists tells them
    // apart.
    if (!query.exec() || !query.next())
        return std::nullopt;
    const auto text = [&query](int i) { return query.value(i).toString(); };
    // The members are filled by position, so the select list and this list must change together.
    // The operator's name was escaped by InsertCheck and is unescaped here.
    return TargetCheckHeader{text(0), text(1), text(2), UnescapeQuotes(text(3)), text(4), text(5),
                             text(6), text(7), text(8)};
}

std::optional<bool> TargetStore::CheckExists(const QString& checkId) const
{
    TDbOperation op(23, QStringLiteral("Check measure"));
    op.logAs(QStringLiteral("Check measure "));
    QSqlQuery query(db());
    if (!op.exec(2, query, QStringLiteral("select count(*) from Targetmeas where id=?"), {idValue(checkId)}))
        return std::nullopt;
    return query.next() && query.value(0).toInt() > 0;
}

// The order by nr puts patch 1 first, as the chart needs when it looks at the first row. The
// difference is not among the columns read and stays empty until UpdateTargetRow works it out.
std::optional<TargetRows> TargetStore::LoadPatches(const QString& checkId) const
{
    TDbOperation op(17, QStringLiteral("Load curve"));
    QSqlQuery query(db());
    if (!op.exec(2, query,
                 QStringLiteral("select Id,nr,ref,tolp,toln,val,lines,dotsize,dotdiam,measdate,meastime,measid,"
                                "ImgId from Targetdata where measid=? order by nr"),
                 {idValue(checkId)}))
        return std::nullopt;
    TargetRows rows;
    while (query.next()) {
        TargetRow row;
        row.no = query.value(1).toString();
        // Reference and measured value are cut to one decimal here, so a difference worked out
        // later from these cells rests on the shown numbers. The tolerances keep their stored
        // decimals.
        row.ref = shownNumber(query.value(2), true);
        row.tolp = shownNumber(query.value(3), false);
        row.toln = shownNumber(query.value(4), false);
        row.val = shownNumber(query.value(5), true);
        row.lines = shownNumber(query.value(6), false);
        row.dotsize = shownNumber(query.value(7), false);
        row.dotdiam = shownNumber(query.value(8), false);
        row.date = query.value(9).toString();
        row.time = query.value(10).toString();
        row.checkId = query.value(11).toString();
        row.imgId = imageIdText(query.value(12));
        row.rowId = query.value(0).toString();
        rows.append(row);
    }
    return rows;
}

std::optional<LastTargetCheck> TargetStore::LastCheck() const
{
    TDbOperation op(55, QStringLiteral("Get last target"));
    QSqlQuery query(db());
    if (!op.exec(1, query,
                 QStringLiteral("select id,qavdate,qavtime,Status from Targetmeas "
                                "where id=(select max(id) from Targetmeas)")))
        return std::nullopt;
    LastTargetCheck last;
    // Without any check, or when the last one has no time, the result is still a success but holds
    // an untouched LastTargetCheck.
    if (query.next() && !query.value(2).toString().isEmpty()) {
        last.caption = CheckCaption(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
        last.passed = query.value(3).toString() == QLatin1String("O");
    }
    return last;
}

QString TargetStore::FirstCheckCaption() const
{
    QSqlQuery query(db());
    // No order is asked for, so this is whichever row the database delivers first. A failure is
    // not reported and gives an empty caption.
    if (!query.exec(QStringLiteral("select id,qavdate,qavtime from Targetmeas")) || !query.next())
        return {};
    return CheckCaption(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
}

std::optional<QStringList> TargetStore::CheckCaptions() const
{
    TDbOperation op(32, QStringLiteral("Fill Target measure id"));
    QSqlQuery query(db());
    if (!op.exec(2, query, QStringLiteral("select id,qavdate,qavtime from Targetmeas order by id")))
        return std::nullopt;
    QStringList captions;
    // The captions begin with the id, which GetCheckId reads back from a chosen entry.
    while (query.next())
        captions << CheckCaption(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    return captions;
}

// Removes the check with its patches in one transaction and returns the ids of the images they
// referred to. The image records themselves are not touched here.
std::optional<QStringList> TargetStore::DeleteCheck(const QString& checkId) const
{
    TDbOperation op(52, QStringLiteral("Delete series"));
    QSqlDatabase connection = db();
    TDbTransaction transaction(connection);
    if (!transaction.begun()) {
        op.failWith(1, transaction.error());
        return std::nullopt;
    }
    QSqlQuery query(connection);
    const QVariantList id{idValue(checkId)};
    QStringList imageIds;
    // The image ids must be collected before the deletes, since the patch rows are where they are
    // read from and the query object is used again.
    bool ok = op.exec(1, query, QStringLiteral("select ImgId from Targetdata where measid=?"), id);
    while (ok && query.next())
        if (const QString img = imageIdText(query.value(0)); !img.isEmpty())
            imageIds << img;
    // The chain stops at the first failure, and the method then returns without a commit. The ids
    // are handed out only after the commit, so the caller never gets images of a check that is
    // still stored.
    ok = ok && op.exec(1, query, QStringLiteral("delete from Targetdata where measid=?"), id)
         && op.exec(1, query, QStringLiteral("delete from Targetmeas where id=?"), id);
    if (!ok)
        return std::nullopt;
    if (!transaction.commit()) {
        op.failWith(1, transaction.error());
        return std::nullopt;
    }
    return imageIds;
}
