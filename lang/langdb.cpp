/*
 * Turns tab-separated language sources into rows, fills the gaps with English text and writes the
 * result as a new SQLite file. The three steps share nothing but the row list, so the caller
 * parses its sources into one list, completes that list once and then writes it. Failures come
 * back as false, with a text where the caller passed an error pointer.
 */
#include "lang/langdb.h"

#include <QFile>
#include <QSet>
#include <QUuid>
#include <sqlite3.h>

#include <map>
#include <tuple>

namespace corvala::lang {

namespace {
constexpr int kLanguageCount = 8;

// Blank text sets 0 and succeeds only with allowEmpty, while text that is no integer fails. Spaces
// around the number are ignored.
bool parseInt(const QString& text, int* value, bool allowEmpty)
{
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return allowEmpty;
    }
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

bool exec(sqlite3* db, const char* sql, QString* error)
{
    char* message = nullptr;
    // One call may hold several statements; SQLite stops at the first that fails. The message is
    // SQLite's own allocation and has to go back through sqlite3_free, after its text has been
    // copied.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : "sqlite error");
        sqlite3_free(message);
        return false;
    }
    return true;
}
}  // namespace

bool parseLanguageSource(const QString& source, QList<LangRow>* rows, QString* error)
{
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Without this a source with CRLF line ends would carry the carriage return into the text,
        // which is the last field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        LangRow row;
        // Split keeps empty fields, so an L2 line with no type still has five. A tab inside the
        // text makes six and the line is refused.
        bool ok = f.size() == 5;
        if (ok) {
            row.table = f[0].trimmed().toUpper();
            row.text = f[4];
            ok = (row.table == QLatin1String("L1") || row.table == QLatin1String("L2"))
                 && parseInt(f[1], &row.id, false)
                 && parseInt(f[2], &row.type, row.table == QLatin1String("L2"))
                 && parseInt(f[3], &row.language, false) && row.language >= 1
                 && row.language <= kLanguageCount;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("line %1: expected table, id, type, language and text").arg(i + 1);
            return false;
        }
        // Rows are appended to what the list already holds, and those read before a malformed line
        // stay in it.
        rows->append(row);
    }
    return true;
}

QList<LangRow> withEnglishFallback(const QList<LangRow>& rows)
{
    QSet<QString> present;
    // The key identifies a text in one language: id 12 of L1 with type 2 in language 3 becomes
    // "L1/12/2/3".
    auto key = [](const LangRow& r, int language) {
        return QStringLiteral("%1/%2/%3/%4").arg(r.table).arg(r.id).arg(r.type).arg(language);
    };
    for (const LangRow& r : rows)
        present.insert(key(r, r.language));
    QList<LangRow> result = rows;
    // The loop runs over the input while the copies go to the result, so the list being walked
    // doesn't grow.
    for (const LangRow& r : rows) {
        if (r.language != 1)
            continue;
        for (int language = 2; language <= kLanguageCount; ++language) {
            if (present.contains(key(r, language)))
                continue;
            LangRow copy = r;
            copy.language = language;
            result.append(copy);
            // A repeated English row would otherwise add its copies a second time.
            present.insert(key(r, language));
        }
    }
    return result;
}

bool writeLanguageDatabase(const QString& dbPath, const QList<LangRow>& rows, QString* error)
{
    // Built beside the target and renamed, so a reader never sees half a file.
    const QString temporary = dbPath + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    sqlite3* db = nullptr;
    if (sqlite3_open(temporary.toUtf8().constData(), &db) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(temporary);
        // SQLite usually hands out a handle even when opening fails, so it has to be closed here
        // too.
        sqlite3_close(db);
        return false;
    }
    // BEGIN comes last, so the tables exist before the transaction that holds all the inserts.
    bool ok = exec(db, "CREATE TABLE L1 (tag INTEGER, type INTEGER, text TEXT, lang INTEGER);"
                       "CREATE TABLE L2 (nr INTEGER, text TEXT, lang INTEGER);"
                       "BEGIN;", error);
    sqlite3_stmt* l1 = nullptr;
    sqlite3_stmt* l2 = nullptr;
    if (ok) {
        ok = sqlite3_prepare_v2(db, "INSERT INTO L1 VALUES (?,?,?,?)", -1, &l1, nullptr) == SQLITE_OK
             && sqlite3_prepare_v2(db, "INSERT INTO L2 VALUES (?,?,?)", -1, &l2, nullptr) == SQLITE_OK;
    }
    for (const LangRow& r : rows) {
        if (!ok)
            break;
        const QByteArray text = r.text.toUtf8();
        sqlite3_stmt* st = r.table == QLatin1String("L1") ? l1 : l2;
        // L2 has no type column, so the counter gives the text parameter 3 in L1 and parameter 2
        // in L2.
        int n = 1;
        sqlite3_bind_int(st, n++, r.id);
        if (st == l1)
            sqlite3_bind_int(st, n++, r.type);
        sqlite3_bind_text(st, n++, text.constData(), text.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, n++, r.language);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // A statement that has been stepped must be reset before it takes the next row's values.
        sqlite3_reset(st);
        if (!ok && error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The statements go before the connection, because sqlite3_close refuses to close while one is
    // still open. Finalizing a null statement does nothing.
    sqlite3_finalize(l1);
    sqlite3_finalize(l2);
    if (ok)
        ok = exec(db, "COMMIT;", error);
    sqlite3_close(db);
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old database is removed first,
        // and only once the new one is committed and closed.
        QFile::remove(dbPath);
        ok = QFile::rename(temporary, dbPath);
        if (!ok && error)
            *error = QStringLiteral("cannot write %1").arg(dbPath);
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

}  // namespace corvala::lang
