/*
 * Picks a new id as one more than the largest of three sources: the table's own ids, the results
 * of the caller's queries and the last id remembered in assignedids. The id is written back to
 * assignedids before it is handed out, and a failed statement at any step gives an empty result
 * instead of a number.
 */
#include "app/assignedids.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {
std::optional<qint64> largest(QSqlQuery& query, const QString& statement, const QVariantList& values = {})
{
    if (!query.prepare(statement))
        return std::nullopt;
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return std::nullopt;
    // A result without a row, or with a null in it, counts as 0; only a failed statement gives
    // nothing.
    return query.next() ? query.value(0).toLongLong() : 0;
}

std::optional<qint64> nextAssignedId(QSqlDatabase& db, const QString& table, const QStringList& referencingMaxima)
{
    QSqlQuery query(db);
    // Only a plain table name reaches the statement; it cannot be bound.
    for (const QChar c : table)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return std::nullopt;
    QStringList statements{QStringLiteral("select coalesce(max(id),0) from ") + table};
    statements << referencingMaxima;
    // With a table maximum of 7, a referencing query giving 12 and a remembered 9, the result is
    // 13; with nothing anywhere it is 1.
    qint64 highest = 0;
    for (const QString& statement : statements) {
        const std::optional<qint64> value = largest(query, statement);
        if (!value)
            return std::nullopt;
        highest = std::max(highest, *value);
    }
    const std::optional<qint64> given =
        largest(query, QStringLiteral("select coalesce(max(lastid),0) from assignedids where tablename=?"), {table});
    if (!given)
        return std::nullopt;
    return std::max(highest, *given) + 1;
}

bool rememberAssignedId(QSqlDatabase& db, const QString& table, qint64 id)
{
    QSqlQuery query(db);
    // max with two arguments keeps the larger value, so a smaller id cannot lower the remembered
    // one.
    if (!query.prepare(QStringLiteral("update assignedids set lastid=max(lastid,?) where tablename=?")))
        return false;
    query.addBindValue(id);
    query.addBindValue(table);
    if (!query.exec())
        return false;
    // No row touched means the table has no entry yet, so one is inserted below.
    if (query.numRowsAffected() > 0)
        return true;
    if (!query.prepare(QStringLiteral("insert into assignedids (tablename,lastid) values (?,?)")))
        return false;
    query.addBindValue(table);
    query.addBindValue(id);
    return query.exec();
}
}  // namespace

std::optional<qint64> ReserveAssignedId(QSqlDatabase& db, const QString& table, const QStringList& referencingMaxima)
{
    const std::optional<qint64> id = nextAssignedId(db, table, referencingMaxima);
    if (!id || !rememberAssignedId(db, table, *id))
        return std::nullopt;
    return id;
}
