#pragma once
// Unit QavDataDm: the database module. It owns the program's three database
// connections and points each at its folder just before it connects:
//   "db"     the main database in "data" below the program folder,
//   "dbCust" the customer table, in gsCustDBPath when set, else in "data",
//   "dbLang" the language tables in "Language" (read-only).
// The main database file is held by its one connection alone (exclusive
// locking): SQLite then keeps the write-ahead log's index in the program's
// memory instead of a shared-memory file (-shm) mapped into it, whose refused
// write would end the program with SIGBUS inside SQLite. The customer table in
// that same file is therefore reached through "db"; a customer folder of the
// sibling product, which that program opens too, keeps ordinary locking.
// A connection opens on its first use; a folder that does not exist ends the
// program, and the failed connection surfaces in the query that wanted it.
//
// Every connection gets WAL, a busy timeout, case-sensitive LIKE, a Unicode
// LOWER and the locale-aware collation LOCALE for name lists
// ("... ORDER BY name COLLATE LOCALE").

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString kDbConnection = QStringLiteral("db");
inline const QString kDbCustConnection = QStringLiteral("dbCust");
inline const QString kDbLangConnection = QStringLiteral("dbLang");
// The database file in the data folder (and in a shared customer folder).
inline const QString kDatabaseFileName = QStringLiteral("CorvalaFlexo.db");
inline const QString kLanguageFileName = QStringLiteral("l1.db");
inline const QString kLocaleCollation = QStringLiteral("LOCALE");

// The customer database's folder (absolute); empty means the local data folder.
extern QString gsCustDBPath;
// The program folder with a trailing separator; set when a connection is pointed.
extern QString gAppDir;

// The tables each connection keeps, in the schema's order.
QStringList TablesOfConnection(const QString& connectionName);
// CREATE TABLE statement of one table (empty when unknown).
QString TableSchema(const QString& table);

class TQavDataDm {
public:
    explicit TQavDataDm(int busyTimeoutMs = 5000);
    ~TQavDataDm();
    TQavDataDm(const TQavDataDm&) = delete;
    TQavDataDm& operator=(const TQavDataDm&) = delete;

    // The connection, connecting first when it is not open (a failed connect
    // leaves it closed, so the caller's statement fails and is reported there).
    QSqlDatabase db();
    // "db" itself when the customer table lives in the main file.
    QSqlDatabase dbCust();
    QSqlDatabase dbLang();

    // Closes a connection; the next use connects again (to the folder then in force).
    void closeDb();
    void closeCust();
    void closeLang();

    // The folder a connection points at, as it would connect now.
    QString folderOf(const QString& connectionName) const;

    // Converts a customer table without State to the layout with State, in one
    // transaction; the old table stays as "Customer_Old". Errors go to the caller.
    bool UpgradeCustomerTable(QString* error);

private:
    QSqlDatabase connection(const QString& name);
    bool customerInMainFile() const;
    bool connect(QSqlDatabase& database, const QString& name);

    int busyTimeoutMs;
    bool customerTablesMade = false;
};

extern TQavDataDm* QavDataDm;

// The main database file, in the data folder below the program folder.
QString MainDatabaseFile();
// Why the database file `file` cannot be used (damaged, not a database, not
// readable or not writable), as the one line told to the user; empty when it
// can be used or does not exist yet (it is made on first use). Only reads it.
QString DatabaseFileProblem(const QString& file);
// The language table's file (read only, never written).
QString LanguageFile();
// Why the language table `file` cannot be read (damaged, cut short, not a
// database), in the form of DatabaseFileProblem; empty when it can be read.
QString LanguageFileProblem(const QString& file);

// What the customer-folder choice decides, from the sibling product's folder
// (registry "prgdir" under Software\tolvane\Corvala) and ShareCustDB.
struct CustomerFolderChoice {
    bool changes = false;     // false: no sibling product, everything stays
    QString custDbPath;       // the new gsCustDBPath
    bool shareTicked = false; // the settings dialog's CheckShare
    std::optional<bool> shareEnabled;  // set only where the rule changes it
    bool writeShareOff = false;        // ShareCustDB <- 0 is to be written back
};
CustomerFolderChoice ChooseCustomerFolder(const QString& siblingProgramDir, const QString& shareCustDb);

// Why the most recent connect of a connection failed ("database is locked"),
// the reason of the statements that then fail on the closed connection;
// empty once a connect succeeds.
QString DbConnectFailure();

// SQLite's most recent error on the connection, for a failure whose query is
// gone (a helper that answers only "no"); no error when it holds none.
QSqlError DbConnectionError(const QSqlDatabase& database);

// One transaction for a change made of several statements: rolled back unless
// committed. BEGIN IMMEDIATE takes the write lock at once, so a busy database
// is found before the first statement rather than half way through. A COMMIT
// that fails (a full disk, a busy database) rolls back: nothing of the change
// stays, and error() keeps SQLite's reason for the caller's report.
class TDbTransaction {
public:
    explicit TDbTransaction(QSqlDatabase database);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    bool begun() const { return active; }
    bool commit();
    void rollback();
    // Why BEGIN or COMMIT failed.
    const QSqlError& error() const { return failure; }

private:
    QSqlDatabase database;
    bool active = false;
    QSqlError failure;
};
