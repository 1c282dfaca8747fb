#include "records/valuelists.h"

#include "app/dberror.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"

#include <QSqlError>
#include <QSqlQuery>

int gCurrentListNr = 0;

namespace {
// The first column of every row, unescaped; a failure on the way is
// reported and leaves the texts read before it.
QStringList readTexts(TDbOperation& operation, int step, QSqlDatabase database, const QString& sql,
                      const QVariantList& values)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!operation.exec(step, query, sql, values))
        return {};
    QStringList texts;
    while (query.next())
        texts << UnescapeQuotes(query.value(0).toString());
    if (query.lastError().isValid())
        operation.failWith(step, query.lastError());
    return texts;
}
}  // namespace

QStringList ListEntriesOfMemo(const QStringList& lines)
{
    QStringList entries;
    for (QString line : lines) {
        // A pasted tab or other control character is invisible in every
        // list and would keep the entry from matching what is typed.
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        if (!line.trimmed().isEmpty())
            entries << line;
    }
    return entries;
}

ValueListStore::ValueListStore() : database(QavDataDm ? QavDataDm->db() : QSqlDatabase()) {}

ValueListStore::ValueListStore(QSqlDatabase db) : database(std::move(db)) {}

QStringList ValueListStore::LoadList(int listNr, ListReader reader)
{
    TDbOperation operation(38, QStringLiteral("Load parameters"));
    if (reader == ListReader::JobsWindow)
        operation.endsProgram();
    return readTexts(operation, int(reader), database,
                     QStringLiteral("select text,nr from parameters where combonr=? order by Nr"), {listNr});
}

bool ValueListStore::SaveList(int listNr, const QStringList& entries)
{
    TDbOperation operation(39, QStringLiteral("Save parameters"));
    operation.logAs(QStringLiteral("Save parameters (%1)").arg(listNr));
    // The delete and the inserts stand or fall together: a list half
    // written would lose the entries the user did not even touch.
    TDbTransaction transaction(database);
    if (!transaction.begun()) {
        operation.failWith(operation.step(), transaction.error());
        return false;
    }
    QSqlQuery query(database);
    if (!operation.exec(1, query, QStringLiteral("delete from parameters where combonr=?"), {listNr}))
        return false;
    if (!query.prepare(QStringLiteral("insert into parameters (combonr,nr,text) values (?,?,?)"))) {
        operation.failWith(1, query.lastError());
        return false;
    }
    for (int nr = 0; nr < entries.size(); ++nr) {
        query.bindValue(0, listNr);
        query.bindValue(1, nr);
        query.bindValue(2, EscapeQuotes(entries[nr]));
        if (!operation.execPrepared(1, query))
            return false;
    }
    if (!transaction.commit()) {
        operation.failWith(operation.step(), transaction.error());
        return false;
    }
    return true;
}

QStringList ValueListStore::Operators()
{
    TDbOperation operation(40, QStringLiteral("Fill user"));
    return readTexts(operation, 1, database,
                     QStringLiteral("select text from parameters where combonr=? order by text collate ") +
                         kLocaleCollation,
                     {kOperatorList});
}

bool ValueListStore::AddFirstOperator(const QString& name)
{
    TDbOperation operation(40, QStringLiteral("Fill user"));
    QSqlQuery query(database);
    // One statement, so the test for an empty list and the insert cannot be
    // split by another writer.
    if (!operation.exec(1, query,
                        QStringLiteral("insert into parameters (combonr,nr,text) select ?,0,? "
                                       "where not exists (select 1 from parameters where combonr=?)"),
                        {kOperatorList, EscapeQuotes(name), kOperatorList}))
        return false;
    return query.numRowsAffected() > 0;
}
