#include "app/qavdatadm.h"

#include "app_schema.h"
#include "platform/atomicfile.h"
#include "platform/programend.h"
#include "platform/programpaths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

#include <map>
#include <sqlite3.h>

// Folder of the customer database, accepted in Windows notation. While it is empty the customer
// data lives in the main data folder.
QString gsCustDBPath;
// Set anew by each folderOf call, with a trailing slash; it is empty until the first one.
QString gAppDir;
TQavDataDm* QavDataDm = nullptr;

namespace {

// ---- schema -----------------------------------------------------------------

struct TableStatement {
    QString table;
    QString sql;
};

// Cuts the schema text into one statement per table. The body match is lazy and ends at the first
// ");", so a type such as "VARCHAR(20)," passes, but no statement may hold ");" before its end.
QList<TableStatement> parseSchema()
{
    QList<TableStatement> tables;
    static const QRegularExpression create(
        QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)\\s*\\((.*?)\\);"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(kTableSchemaSql);
    // Comments go first, since a ");" inside one would end a statement early. The pattern knows
    // nothing of quoted texts, so the schema must not hold "--" inside one.
    text.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    for (auto it = create.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The whole match without its closing semicolon.
        tables.append({m.captured(1), m.captured(0).chopped(1)});
    }
    return tables;
}

// Parsed on the first call and kept until the program ends, so references into the list stay
// valid.
const QList<TableStatement>& schema()
{
    static const QList<TableStatement> tables = parseSchema();
    return tables;
}

// ---- per-connection functions -------------------------------------------------

sqlite3* sqliteHandle(const QSqlDatabase& database)
{
    // The driver wraps its handle in a QVariant. The type name is compared before the raw pointer
    // is read out, so another kind of driver gives nullptr instead of a misread pointer.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// SQLite's own LOWER folds ASCII only; searches compare lower-cased names in
// every language, so "Ä" must meet "ä".
void unicodeLower(sqlite3_context* context, int, sqlite3_value** args)
{
    // NULL stays NULL, as with the built-in LOWER.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text must be fetched before its length: this call may convert the value to UTF-16, and
    // the byte count below then refers to the converted form.
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    const QString lowered = QString(reinterpret_cast<const QChar*>(text), bytes / 2).toLower();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because lowered is gone when
    // this function returns.
    sqlite3_result_text16(context, lowered.utf16(), static_cast<int>(lowered.size() * 2), SQLITE_TRANSIENT);
}

// SQLite passes lengths in bytes and texts without a terminator, so each length is halved to
// UTF-16 units: 10 bytes are 5 characters.
int localeCompare(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    const QStringView left(static_cast<const QChar*>(a), lengthA / 2);
    const QStringView right(static_cast<const QChar*>(b), lengthB / 2);
    return static_cast<QCollator*>(collator)->compare(left, right);
}

// SQLite calls this when the collation is replaced or the connection closes; from a successful
// registration on, the collator belongs to SQLite.
void destroyCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

// Functions and collations belong to one open connection and vanish when it closes, so connect has
// to register them after every open.
bool registerFunctions(const QSqlDatabase& database)
{
    sqlite3* handle = sqliteHandle(database);
    if (!handle)
        return false;
    const bool lower = sqlite3_create_function_v2(handle, "LOWER", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                                  unicodeLower, nullptr, nullptr, nullptr)
                       == SQLITE_OK;
    auto* collator = new QCollator(QLocale());
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    const bool collation = sqlite3_create_collation_v2(handle, kLocaleCollation.toUtf8().constData(), SQLITE_UTF16,
                                                       collator, localeCompare, destroyCollator)
                           == SQLITE_OK;
    // Unlike sqlite3_create_function_v2, a failed sqlite3_create_collation_v2 does not call the
    // destroy function, so the collator must be freed here.
    if (!collation)
        delete collator;
    return lower && collation;
}

// Why the last connect failed, for the statements that then fail without a
// word of their own; empty once a connect succeeds.
QString lastConnectFailure;
// SQLite's words for the last statement of execAll that failed.
QString lastStatementFailure;

// Stops at the first statement that fails. Those before it stay in effect unless the caller holds
// a transaction around the call.
bool execAll(const QSqlDatabase& database, const QStringList& statements, QString* error)
{
    QSqlQuery query(database);
    for (const QString& sql : statements) {
        if (!query.exec(sql)) {
            lastStatementFailure = query.lastError().databaseText();
            if (error)
                *error = query.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')');
            return false;
        }
    }
    return true;
}

// Creates the listed tables the database lacks, all in one transaction, so a failure leaves none
// of them behind.
bool createMissingTables(const QSqlDatabase& database, const QStringList& tables, QString* error)
{
    // Reading the table list first keeps the write lock out of an ordinary
    // connect, so a database shared with another program is not held up.
    QSqlQuery existing(database);
    if (!existing.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        if (error)
            *error = existing.lastError().text();
        return false;
    }
    QStringList present;
    while (existing.next())
        present << existing.value(0).toString();
    QStringList statements;
    for (const QString& table : tables) {
        // Compared without case because SQLite takes "Customer" and "customer" for the same table.
        if (!present.contains(table, Qt::CaseInsensitive))
            statements << TableSchema(table);
    }
    // The language connection also leaves here: its table list is empty, so no write transaction
    // is begun on a file opened read-only.
    if (statements.isEmpty())
        return true;
    TDbTransaction transaction(database);
    if (!transaction.begun()) {
        if (error)
            *error = QStringLiteral("cannot begin a transaction");
        return false;
    }
    // When a statement fails, commit is skipped and the destructor of the transaction rolls back
    // the tables made so far.
    return execAll(database, statements, error) && transaction.commit();
}

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QStringList TablesOfConnection(const QString& connectionName)
{
    QStringList tables;
    if (connectionName == kDbLangConnection)
        return tables;
    for (const TableStatement& t : schema()) {
        const bool customer = t.table.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0;
        // True when both sides agree: the customer table for the customer connection, any other
        // table for any other connection. No table is listed for both.
        if (customer == (connectionName == kDbCustConnection))
            tables << t.table;
    }
    return tables;
}

QString TableSchema(const QString& table)
{
    for (const TableStatement& t : schema()) {
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return t.sql;
    }
    return {};
}

// ---- module ---------------------------------------------------------------------

TQavDataDm::TQavDataDm(int busyTimeout) : busyTimeoutMs(busyTimeout) {}

TQavDataDm::~TQavDataDm()
{
    for (const QString& name : {kDbConnection, kDbCustConnection, kDbLangConnection}) {
        if (QSqlDatabase::contains(name)) {
            // The false keeps a closed connection from being opened just to be closed. The
            // temporary handle is gone before removeDatabase, which expects no handle to be in use
            // any more.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QSqlDatabase TQavDataDm::db()
{
    return connection(kDbConnection);
}

// When both folders are the same, the main connection serves the customer data too. A second
// connection to that file would be shut out by the exclusive lock the main one holds.
QSqlDatabase TQavDataDm::dbCust()
{
    if (!customerInMainFile())
        return connection(kDbCustConnection);
    // A missing customer table is made once per connect of the main
    // connection, as the customer connection of its own would make it.
    QSqlDatabase database = connection(kDbConnection);
    if (database.isOpen() && !customerTablesMade) {
        // Set before the attempt, so a failure is logged once per connect and not at every call.
        customerTablesMade = true;
        QString error;
        if (!createMissingTables(database, TablesOfConnection(kDbCustConnection), &error))
            qWarning().noquote() << "database" << database.databaseName() << "customer table not made:" << error;
    }
    return database;
}

// The canonical path resolves links and "..", so two spellings of one folder match. It is empty
// for a folder that does not exist; then the cleaned path is compared.
bool TQavDataDm::customerInMainFile() const
{
    const auto sameFolder = [](const QString& folder) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    };
    return sameFolder(folderOf(kDbCustConnection)) == sameFolder(folderOf(kDbConnection));
}

QSqlDatabase TQavDataDm::dbLang()
{
    return connection(kDbLangConnection);
}

// The connection stays registered, and the next db() opens it again with the folder and options
// valid by then.
void TQavDataDm::closeDb()
{
    QSqlDatabase::database(kDbConnection, false).close();
}

// Touches only the separate customer connection. When the customer data is read through the main
// one, that stays open.
void TQavDataDm::closeCust()
{
    QSqlDatabase::database(kDbCustConnection, false).close();
}

void TQavDataDm::closeLang()
{
    QSqlDatabase::database(kDbLangConnection, false).close();
}

QString TQavDataDm::folderOf(const QString& name) const
{
    // Relative folders live below the program folder; the customer folder may
    // be the sibling product's, given as an absolute path.
    gAppDir = withTrailingSlash(corvala::paths::programDir());
    if (name == kDbLangConnection)
        return gAppDir + QStringLiteral("Language");
    if (name == kDbCustConnection && !gsCustDBPath.isEmpty())
        return corvala::paths::fromWindowsPath(gsCustDBPath);
    return gAppDir + QStringLiteral("data");
}

// Creates the named connection on first use and tries to open it whenever it is closed, so a
// failed connect is repeated at the next call. The result can still be closed.
QSqlDatabase TQavDataDm::connection(const QString& name)
{
    QSqlDatabase database = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!database.isOpen())
        connect(database, name);
    return database;
}

bool TQavDataDm::connect(QSqlDatabase& database, const QString& name)
{
    const QString folder = folderOf(name);
    if (!QFileInfo(folder).isDir()) {
        // The program cannot work without its databases; the attempt below
        // still fails in the query that wanted the connection.
        corvala::requestProgramEnd();
    }
    const bool readOnly = name == kDbLangConnection;
    // The file about to be opened may lack the customer table, so dbCust has to look again.
    if (name == kDbConnection)
        customerTablesMade = false;
    database.setDatabaseName(QDir(folder).filePath(readOnly ? kLanguageFileName : kDatabaseFileName));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Connect options take effect only when the connection opens, so they must be set before open.
    database.setConnectOptions(options);
    if (!database.open()) {
        lastConnectFailure = database.lastError().databaseText();
        return false;
    }

    QStringList pragmas{QStringLiteral("PRAGMA case_sensitive_like=ON")};
    if (!readOnly)
        pragmas.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Before the first access to the file, or SQLite maps the -shm file after all.
    if (name == kDbConnection)
        pragmas.prepend(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    QString error;
    const bool ready = registerFunctions(database) && execAll(database, pragmas, &error)
                       && createMissingTables(database, TablesOfConnection(name), &error);
    if (!ready) {
        // A damaged or foreign file is never touched: the connection stays closed.
        qWarning().noquote() << "database" << database.databaseName() << "not usable:" << error;
        lastConnectFailure = lastStatementFailure;
        database.close();
        return false;
    }
    lastConnectFailure.clear();
    return true;
}

QString DbConnectFailure()
{
    return lastConnectFailure;
}

// Puts the path together apart from folderOf and connect, without opening anything. A change to
// the data folder or file name there must be repeated here.
QString MainDatabaseFile()
{
    return QDir(corvala::paths::programDir()).filePath(QStringLiteral("data/") + kDatabaseFileName);
}

namespace {
// A file SQLite reads as damaged or as something else than a database.
bool damagedFileError(const QSqlError& error)
{
    // The code may be an extended one whose low byte is the primary code: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    const int primary = error.nativeErrorCode().toInt() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's own words ("file is not a database"), without the driver's.
QString sqliteText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// SQLite reads the pages of a table only when they are asked for: a file cut
// short or overwritten in the middle opens fine and fails in the first query
// that reaches the lost pages. The quick check reads every page once.
QString sqliteProblem(const QString& file)
{
    const QString probe = QStringLiteral("probe");
    QString problem;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe);
        database.setDatabaseName(file);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!database.open()) {
            problem = QStringLiteral("it cannot be read (%1)").arg(sqliteText(database.lastError()));
        } else {
            QSqlQuery check(database);
            // As the program's own connection reads it: without a shared-memory
            // file, which a full disk would refuse.
            check.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            // With the argument 1 the check ends at the first problem found. A sound file gives a
            // single row "ok"; any other row holds the description used in the message below.
            if (!check.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
                const QString why = sqliteText(check.lastError());
                // Only the two damage codes are reported as damage; a locked file, for example,
                // fails the query too but is merely called unreadable.
                problem = damagedFileError(check.lastError())
                              ? QStringLiteral("it is damaged or is not a database (%1)").arg(why)
                              : QStringLiteral("it cannot be read (%1)").arg(why);
            } else if (!check.next() || check.value(0).toString() != QLatin1String("ok")) {
                problem = QStringLiteral("it is damaged (%1)").arg(check.value(0).toString());
            }
        }
        database.close();
    }
    // The block above exists so that the database and query objects are destroyed before this
    // call, since a connection must not be removed while they still use it.
    QSqlDatabase::removeDatabase(probe);
    return problem;
}
}  // namespace

// Gives a message for the user, or an empty text when the file can be used. A missing file is no
// problem, because SQLite creates it on opening. The tests go from plain reading through writing
// to the full check, and the first that fails supplies the reason.
QString DatabaseFileProblem(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    QString problem;
    if (QFile readable(file); !readable.open(QIODevice::ReadOnly))
        problem = QStringLiteral("it cannot be read (%1)").arg(readable.errorString());
    else if (const int error = corvala::probeWritable(file))
        problem = QStringLiteral("it cannot be written (%1)").arg(corvala::systemErrorText(error));
    else
        problem = sqliteProblem(file);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The database %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(file), problem);
}

QString LanguageFile()
{
    return QDir(corvala::paths::languageDir()).filePath(kLanguageFileName);
}

// Works like DatabaseFileProblem but without the write test, since the program opens this file
// read-only.
QString LanguageFileProblem(const QString& file)
{
    if (!QFileInfo::exists(file))
        return {};
    QString problem;
    if (QFile readable(file); !readable.open(QIODevice::ReadOnly))
        problem = QStringLiteral("it cannot be read (%1)").arg(readable.errorString());
    else
        problem = sqliteProblem(file);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The database %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(file), problem);
}

// Converts an old customer table by filling a new one and swapping the names. The State column
// marks the new layout, so a second call returns true at once. All steps share one transaction,
// and a failure in any of them leaves the old table in place.
bool TQavDataDm::UpgradeCustomerTable(QString* error)
{
    QSqlDatabase database = dbCust();
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!database.isOpen())
        return fail(database.lastError().text());
    if (database.record(QStringLiteral("customer")).contains(QStringLiteral("State")))
        return true;

    TDbTransaction transaction(database);
    if (!transaction.begun())
        return fail(database.lastError().text());
    // The old layout's columns, copied as text; State starts at 0.
    const QStringList oldColumns{"Nr",    "Company", "Contact", "Address", "Zip",     "City",   "Country",
                                 "Phone", "Mobile",  "Fax",     "Email",   "Comment", "Qavdate"};
    QStringList asText;
    // Zip becomes "CAST(Zip AS TEXT)", so a number 1234 arrives as the text "1234".
    for (const QString& column : oldColumns)
        asText << QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    QString createNew = TableSchema(QStringLiteral("customer"));
    // Turns "CREATE TABLE IF NOT EXISTS customer" into "CREATE TABLE NewCustomer". The match needs
    // this exact case and spacing in the schema; otherwise the table is not created and the INSERT
    // below fails.
    createNew.replace(QStringLiteral("IF NOT EXISTS customer"), QStringLiteral("NewCustomer"));
    // The order matters: a leftover NewCustomer is dropped first, the rows are copied with their
    // Ids while the old table still has its name, and that name must be free before the new table
    // can take it.
    const QStringList steps{
        QStringLiteral("DROP TABLE IF EXISTS NewCustomer"),
        createNew,
        QStringLiteral("INSERT INTO NewCustomer (Id, %1, State) SELECT Id, %2, '0' FROM customer ORDER BY Id")
            .arg(oldColumns.join(QStringLiteral(", ")), asText.join(QStringLiteral(", "))),
        // Fails when an earlier conversion left Customer_Old: it is never overwritten.
        QStringLiteral("ALTER TABLE customer RENAME TO Customer_Old"),
        QStringLiteral("ALTER TABLE NewCustomer RENAME TO customer"),
    };
    QString stepError;
    if (!execAll(database, steps, &stepError))
        return fail(stepError);
    if (!transaction.commit())
        return fail(database.lastError().text());
    // Must follow the commit, because closing a connection discards a transaction still open on
    // it.
    closeCust();
    return true;
}

// ---- customer folder ---------------------------------------------------------------

CustomerFolderChoice ChooseCustomerFolder(const QString& siblingProgramDir, const QString& shareCustDb)
{
    // Only works out the choice and stores nothing; acting on it is left to the caller. Without a
    // sibling folder the defaults are returned.
    CustomerFolderChoice choice;
    if (siblingProgramDir.isEmpty())
        return choice;
    // Set as soon as a sibling folder is given, even when sharing is off and no path is chosen.
    choice.changes = true;
    if (shareCustDb != QLatin1String("1"))
        return choice;
    const QString shared = withTrailingSlash(corvala::paths::fromWindowsPath(siblingProgramDir)) + QStringLiteral("data");
    if (QFileInfo(shared).isDir()) {
        choice.custDbPath = shared;
        choice.shareTicked = true;
        choice.shareEnabled = true;
    } else {
        // Sharing was asked for, but the sibling has no data folder: the path stays unset and the
        // choice asks for the option to be written as off.
        choice.shareEnabled = false;
        choice.writeShareOff = true;
    }
    return choice;
}

// ---- transaction -----------------------------------------------------------------

QSqlError DbConnectionError(const QSqlDatabase& database)
{
    if (!database.isOpen())
        return database.lastError();
    sqlite3* handle = sqliteHandle(database);
    if (!handle)
        return {};
    // This is the result of the latest call on the connection. ROW and DONE are successes of a
    // running query, so they count as no error just like OK.
    const int code = sqlite3_extended_errcode(handle);
    if ((code & 0xff) == SQLITE_OK || (code & 0xff) == SQLITE_ROW || (code & 0xff) == SQLITE_DONE)
        return {};
    // fromUtf8 copies the message, which SQLite may overwrite at its next call.
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                     QString::number(code));
}

// Never throws for a failed begin; callers must ask begun() before they write anything.
TDbTransaction::TDbTransaction(QSqlDatabase db) : database(std::move(db))
{
    if (!database.isOpen()) {
        // A connection that was simply closed may carry no error, so one is made up and failure
        // always has a text.
        failure = database.lastError().type() != QSqlError::NoError
                      ? database.lastError()
                      : QSqlError(QString(), QStringLiteral("the database is not open"), QSqlError::ConnectionError);
        return;
    }
    QSqlQuery begin(database);
    // IMMEDIATE takes the write lock at once, so a busy database shows here, after the busy
    // timeout, and not halfway through the caller's statements.
    active = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!active)
        failure = begin.lastError();
}

// Does nothing after a successful commit, which has cleared active; on an early return it undoes
// the work.
TDbTransaction::~TDbTransaction()
{
    rollback();
}

bool TDbTransaction::commit()
{
    if (!active)
        return false;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        // SQLite keeps the transaction open after a busy COMMIT and has
        // already rolled it back after some others (a full disk): either
        // way nothing of it may stay behind.
        failure = query.lastError();
        rollback();
        return false;
    }
    active = false;
    return true;
}

void TDbTransaction::rollback()
{
    if (!active)
        return;
    // The result is ignored: if SQLite has already rolled back by itself, this statement fails,
    // but the wanted state is reached.
    QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
    active = false;
}
