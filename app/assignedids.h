#pragma once
// Ids the program gives itself as the largest one + 1 (series, curves,
// target checks). An id once given never comes back, not after its row was
// deleted and not while rows elsewhere still name it: rows that name a
// deleted series or curve would otherwise show under a new one.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Gives the next id of `table`: above its own ids, above every id the
// queries (each "select coalesce(max(...),0) from ...") return, and above
// every id given before, which it remembers (inside the caller's
// transaction, when there is one). Nothing when a statement fails.
std::optional<qint64> ReserveAssignedId(QSqlDatabase& db, const QString& table,
                                        const QStringList& referencingMaxima = {});
